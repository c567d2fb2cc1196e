/*
 * Checks the kSoundList table. Names must be unique. Streamed rows must be looping Ogg music under
 * "music/", and the other rows WAV effects under "fx/". File paths must be lower case, and rows
 * sharing a file must agree on how it plays. kFindSound must match only whole names with their
 * exact case.
 */
#include "tools/content/ksoundlist.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(kSoundList, NamesAreUniqueAndEachFileFitsHowItPlays)
{
    std::set<std::string> names;
    std::map<std::string, const kSoundListEntry*> byFile;
    for (int i = 0; i < kSoundListSize; i++) {
        const kSoundListEntry& e = kSoundList[i];
        EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
        const std::string file = e.file;
        // Streamed rows are the music: looping Ogg; the rest WAV effects.
        if (e.streamed) {
            EXPECT_EQ(0u, file.find("music/")) << e.name;
            EXPECT_EQ(".ogg", file.substr(file.size() - 4)) << e.name;
            EXPECT_TRUE(e.looping) << e.name;
            EXPECT_STREQ("music", e.category) << e.name;
        } else {
            EXPECT_EQ(0u, file.find("fx/")) << e.name;
            EXPECT_EQ(".wav", file.substr(file.size() - 4)) << e.name;
            EXPECT_STREQ("effect", e.category) << e.name;
        }
        for (char c : file) {
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << "archives lower-case their names: " << file;
        }
        // Rows that share a file must play it alike.
        const auto shared = byFile.find(file);
        if (shared != byFile.end()) {
            EXPECT_EQ(shared->second->streamed, e.streamed) << file;
            EXPECT_EQ(shared->second->looping, e.looping) << file;
        }
        byFile[file] = &e;
    }
}

TEST(kSoundList, FindsNamesExactly)
{
    ASSERT_NE(nullptr, kFindSound("PRRSTitel"));
    EXPECT_STREQ("music/title.ogg", kFindSound("PRRSTitel")->file);
    EXPECT_STREQ("fx/hit_pr-zapper.wav", kFindSound("hit_PR-zapper")->file);
    // The name lower-cased finds nothing, so the lookup is case-sensitive even though the file
    // paths are all lower case.
    EXPECT_EQ(nullptr, kFindSound("prrstitel"));
    // "hit" is a prefix of "hit_PR-zapper" and still finds nothing, so a prefix never matches.
    EXPECT_EQ(nullptr, kFindSound("hit"));
    EXPECT_EQ(nullptr, kFindSound(""));
}
