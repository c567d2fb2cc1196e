// The two-joint walker: its files, its animator's states in order, the skin's
// optional texture, and a save that fails being reported.
#include "tools/content/kwalkerwriter.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// The arguments (strings quoted) of every command of that name, in order.
std::vector<std::vector<std::string>> ArgsOf(const kObjectNode* node, const std::string& name)
{
    std::vector<std::vector<std::string>> out;
    // A null node yields no commands, so callers can pass FindChild's result without checking it
    // first.
    for (const auto& cmd : node ? node->Commands() : std::deque<kObjectNode::Command>()) {
        if (cmd.Name() == name) {
            out.push_back(cmd.Args());
        }
    }
    return out;
}

} // namespace

TEST(kWalkerWriter, WritesBothFilesAndOneAnimatorStatePerState)
{
    kTestTempDir dir;
    kWalkerWriter walker;
    // Two states whose numbers are read back below: "idle" carries 4 and "wave" carries 0.25.
    walker.states = { { "idle", 4, 0.0f }, { "wave", 2, 0.25f } };
    kObjectNode root("ktransformnode");
    kObjectNode* animator = nullptr;
    // Write takes a path without an extension and writes walker.kvx2 and walker.kanim2 beside it.
    // Given the pointer, it also reports the animator node it added under root.
    ASSERT_TRUE(walker.Write(dir / "walker", root, &animator));
    EXPECT_FALSE(dir.Read("walker.kvx2").empty());
    // This checks only that a "4" appears somewhere in the animation file's text.
    EXPECT_NE(std::string::npos, dir.Read("walker.kanim2").find("4"));

    ASSERT_EQ(animator, root.FindChild("skinanimator"));
    // Each state gets a setstatename with its index and quoted name, in the order of
    // walker.states.
    const std::vector<std::vector<std::string>> expected = { { "0", "\"idle\"" }, { "1", "\"wave\"" } };
    EXPECT_EQ(expected, ArgsOf(animator, "setstatename"));
    // beginstates is given the number of states, here 2.
    EXPECT_EQ(std::vector<std::vector<std::string>>{ { "2" } }, ArgsOf(animator, "beginstates"));
    const auto joints = ArgsOf(animator, "setjoint");
    ASSERT_EQ(2u, joints.size());
    // Two joints are expected, the second having "head" as its last argument.
    EXPECT_EQ("\"head\"", joints[1].back());
}

TEST(kWalkerWriter, TheSkinNamesItsTextureOnlyWhenGiven)
{
    kTestTempDir dir;
    // The empty texture is tried first, then "blue.png", each with a fresh walker and root but the
    // same folder.
    for (const std::string texture : { "", "blue.png" }) {
        kWalkerWriter walker;
        walker.states = { { "idle" } };
        walker.texture = texture;
        kObjectNode root("ktransformnode");
        ASSERT_TRUE(walker.Write(dir / "walker", root));
        const auto textures = ArgsOf(root.FindChild("skin"), "settexture");
        if (texture.empty()) {
            EXPECT_TRUE(textures.empty());
        } else {
            // A given texture becomes exactly one settexture on the skin node, naming the DiffMap0
            // slot and the quoted file.
            EXPECT_EQ((std::vector<std::vector<std::string>>{ { "\"DiffMap0\"", "\"" + texture + "\"" } }), textures);
        }
    }
}

TEST(kWalkerWriter, AFolderThatIsNotThereFailsTheWrite)
{
    kTestTempDir dir;
    kWalkerWriter walker;
    walker.states = { { "idle" } };
    kObjectNode root("ktransformnode");
    // The subfolder "missing" is never made, so the write must fail rather than create it.
    EXPECT_FALSE(walker.Write(dir / "missing/walker", root));
}
