/*
 * Tests the highscore list's save file: records written by the saver read back through the loader,
 * ranked as they are inserted, with defaults for missing attributes, and files from another app,
 * another version or with broken XML refused. The fixture mutes the log, maps "appdata" into a
 * temporary folder, and writes each text there before loading it. File wraps records in a GameData
 * root, and OurFile gives that root the name and version SaveDataApp reports. Every refused file
 * is expected to leave the list empty and to log a message that names the file.
 */
#include "game/game/rshighscore.h"
#include "game/loader/rsgamedataloader.h"
#include "game/loader/rsgamedatasaver.h"
#include "application/app.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using Game::RsHighscore;
using Rec = RsHighscore::PlayerRecord;

namespace
{

class SaveDataApp : public Application::App
{
public:
    // Files are matched against this name and version: a root with "Tumblerun" is refused, so the
    // name match is case-sensitive, while "0.010" is accepted as the same version.
    kString GetAppName() const override { return "tumblerun"; }
    kString GetAppVersion() const override { return "0.01"; }
};

class RsGameDataTest : public ::testing::Test
{
protected:
    RsGameDataTest()
    {
        this->kernel.log.Mute();
        // The saver's "appdata:highscore.xml" lands at user/Vendor/tumblerun/ under the temporary
        // folder, and the first test expects that folder to be created.
        kFileServer2::Instance()->SetAssign("appdata", (this->dir.Path() + "/user/Vendor/tumblerun/").c_str());
    }

    std::string Read(const std::string& rel) const
    {
        // Binary mode, so the saved bytes, the UTF-8 encoded name among them, are compared exactly
        // as written.
        std::ifstream in(this->dir / rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// Loads text as the highscore file into a fresh list.
    bool LoadText(const std::string& text, RsHighscore& hs)
    {
        this->dir.Write("highscore.xml", text);
        Loader::RsGameDataLoader loader(&hs);
        const bool ok = loader.Load((this->dir / "highscore.xml").c_str());
        // Every load is also checked for agreement between IsLoaded and Load's result.
        EXPECT_EQ(ok, loader.IsLoaded());
        return ok;
    }

    static std::string File(const std::string& root, const std::string& records)
    {
        // Only GameData is closed here, so root must be an opening GameData tag; files with
        // another root are passed as whole texts instead.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + root +
               "<GameHighscore>" + records + "</GameHighscore></GameData>\n";
    }

    static std::string OurFile(const std::string& records)
    {
        return File("<GameData AppName=\"tumblerun\" Version=\"0.01\">", records);
    }

    kTestKernel kernel;
    kTestTempDir dir;
    SaveDataApp app;
};

} // namespace

TEST_F(RsGameDataTest, SavedListReadsBackWithItsLatin1NamesAndMakesItsFolder)
{
    RsHighscore hs;
    // "\xc9" is the Latin-1 É; the file holds it as UTF-8 "\xc3\x89", and loading turns it back
    // into the single Latin-1 byte.
    hs.Insert(Rec{"REN\xc9", 900});
    hs.Insert(Rec{"BOB", 100});
    Loader::RsGameDataSaver saver(hs);
    ASSERT_TRUE(saver.Save("appdata:highscore.xml"));

    const std::string text = this->Read("user/Vendor/tumblerun/highscore.xml");
    EXPECT_NE(std::string::npos, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>")) << text;
    EXPECT_NE(std::string::npos, text.find("<GameData AppName=\"tumblerun\" Version=\"0.01\">")) << text;
    EXPECT_NE(std::string::npos, text.find("<Record Name=\"REN\xc3\x89\" Range=\"900\" />")) << text;
    EXPECT_LT(text.find("REN"), text.find("BOB"));

    RsHighscore back;
    Loader::RsGameDataLoader loader(&back);
    ASSERT_TRUE(loader.Load("appdata:highscore.xml"));
    ASSERT_EQ(2, back.GetNumPlayerRecords());
    EXPECT_STREQ("REN\xc9", back.GetRecord(0).name.Get());
    EXPECT_EQ(100, back.GetRecord(1).score);
}

TEST_F(RsGameDataTest, RecordsAreInsertedSoTheTenBestRemainInOrder)
{
    std::string records;
    // Scores are (i % 6) * 100, so P5 and P11 hold 500 and P0 and P6 hold 0. The expected order
    // keeps the earlier insert ahead on equal scores, and the two zeros drop out to leave ten; the
    // "<Other/>" element adds no record.
    for (int i = 0; i < 12; i++) {
        records += "<Record Name=\"P" + std::to_string(i) + "\" Range=\"" + std::to_string((i % 6) * 100) + "\"/>";
    }
    records += "<Other/>";
    RsHighscore hs;
    ASSERT_TRUE(this->LoadText(OurFile(records), hs));
    ASSERT_EQ(10, hs.GetNumPlayerRecords());
    const char* expected[] = {"P5", "P11", "P4", "P10", "P3", "P9", "P2", "P8", "P1", "P7"};
    for (int i = 0; i < 10; i++) {
        EXPECT_STREQ(expected[i], hs.GetRecord(i).name.Get()) << i;
    }
}

TEST_F(RsGameDataTest, MissingAttributesTakeTheirDefaultsAndWideCharactersBecomeQuestionMarks)
{
    RsHighscore hs;
    ASSERT_TRUE(this->LoadText(OurFile("<Record Range=\"5\"/><Record Name=\"X\"/>"
                                       "<Record Name=\"A\xe2\x82\xac" "B\" Range=\"7\"/>"),
                               hs));
    // Ranked by score: "A?B" with 7, then the nameless record as "Invalid" with 5, then "X", whose
    // missing Range gives 0. The euro sign lies outside Latin-1 and becomes '?'.
    ASSERT_EQ(3, hs.GetNumPlayerRecords());
    EXPECT_STREQ("A?B", hs.GetRecord(0).name.Get());
    EXPECT_STREQ("Invalid", hs.GetRecord(1).name.Get());
    EXPECT_EQ(0, hs.GetRecord(2).score);

    RsHighscore none;
    EXPECT_TRUE(this->LoadText("<GameData AppName=\"tumblerun\" Version=\"0.010\"></GameData>\n", none))
        << "0.010 is the version 0.01; a file without GameHighscore is an empty list";
    EXPECT_EQ(0, none.GetNumPlayerRecords());
}

TEST_F(RsGameDataTest, FilesThatAreNotOurSaveDataAreNamedAndLeaveTheListAlone)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"other version", File("<GameData AppName=\"tumblerun\" Version=\"0.02\">", "<Record Name=\"A\" Range=\"1\"/>"),
         "file has incompatible version! AppVersion:0.010 FileVersion: 0.020"},
        {"other app", File("<GameData AppName=\"Tumblerun\" Version=\"0.01\">", "<Record Name=\"A\" Range=\"1\"/>"),
         "this file is not for this app!"},
        {"no version", File("<GameData AppName=\"tumblerun\">", ""), "missing tag in root element!"},
        {"other root", "<Profile AppName=\"tumblerun\" Version=\"0.01\"/>", "does not contain 'GameData'!"},
        {"broken", "<GameData AppName=\"tumblerun\" Version=\"0.01\"><GameHighscore>", "Error parsing file"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case, so the Contains checks see only that case's messages.
        this->kernel.log.Clear();
        RsHighscore hs;
        EXPECT_FALSE(this->LoadText(c.text, hs)) << c.what;
        EXPECT_EQ(0, hs.GetNumPlayerRecords()) << c.what;
        EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.what;
        EXPECT_TRUE(this->kernel.log.Contains("highscore.xml")) << c.what;
    }

    this->kernel.log.Clear();
    RsHighscore hs;
    Loader::RsGameDataLoader loader(&hs);
    // A file that does not exist fails with a message of its own.
    EXPECT_FALSE(loader.Load("appdata:nothing.xml"));
    EXPECT_TRUE(this->kernel.log.Contains("Can't load profiles, file '"));
}
