/*
 * Tests kCmdLineArgs, which splits a command line string or an argc/argv pair into at most 64
 * tokens, with slot 0 holding "invalid" in place of a program name. It looks up options by token,
 * and GetIntArg and GetStringArg read the token that follows the option.
 */
#include "util/kcmdlineargs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Collects tokens 0 to argc - 1 so whole results compare at once.
std::vector<std::string> Tokens(const kCmdLineArgs& args)
{
    std::vector<std::string> out;
    for (int i = 0; i < args.GetArgc(); i++) {
        out.push_back(args.GetArgv()[i]);
    }
    return out;
}

} // namespace

TEST(kCmdLineArgs, SplitsTheLineIntoTokens)
{
    struct Case { const char* line; std::vector<std::string> tokens; };
    // Blanks, tabs, newlines and carriage returns separate tokens. Quotes group blanks and allow
    // an empty token, and a closing quote ends a token even without a blank after it.
    const Case cases[] = {
        { "", { "invalid" } },
        { "-x 10 \"a b\"", { "invalid", "-x", "10", "a b" } },
        { "  -a\t\t-b  ", { "invalid", "-a", "-b", "" } },
        { "-a ", { "invalid", "-a" } },
        { "-a\t", { "invalid", "-a" } },
        { "\"unclosed quote", { "invalid", "unclosed", "quote" } },
        { "\"\" x", { "invalid", "", "x" } },
        { "one\ntwo\rthree", { "invalid", "one", "two", "three" } },
        { "\"a\"b", { "invalid", "a", "b" } },
        { "-projdir \"home:my data/\" -w 640", { "invalid", "-projdir", "home:my data/", "-w", "640" } },
    };
    for (const Case& c : cases) {
        const kCmdLineArgs args(c.line);
        EXPECT_EQ(c.tokens, Tokens(args)) << "line '" << c.line << "'";
    }
}

TEST(kCmdLineArgs, KeepsAtMost64Tokens)
{
    std::string line;
    for (int i = 1; i <= 70; i++) {
        line += "t" + std::to_string(i) + " ";
    }
    const kCmdLineArgs args(line.c_str());
    // Slot 0 counts toward the 64, so t1 to t63 are kept and t64 onwards are dropped.
    ASSERT_EQ(64, args.GetArgc());
    EXPECT_STREQ("t63", args.GetArgv()[63]);
    EXPECT_EQ(0, args.FindArg("t64"));
}

TEST(kCmdLineArgs, OptionValuesAndDefaults)
{
    const kCmdLineArgs args("-x 10 -name \"a b\" -n abc -big 99999999999 -last");
    EXPECT_EQ(1, args.FindArg("-x"));
    EXPECT_EQ(0, args.FindArg("-y"));
    EXPECT_EQ(0, args.FindArg("invalid"));
    EXPECT_EQ(10, args.GetIntArg("-x", 5));
    EXPECT_EQ(5, args.GetIntArg("-y", 5));
    // A value that is not a number reads as 0, not as the default; an out-of-range value is
    // clamped to the int maximum.
    EXPECT_EQ(0, args.GetIntArg("-n", 5));
    EXPECT_EQ(2147483647, args.GetIntArg("-big", 5));
    // An option in the last slot has no value after it, so the default is returned.
    EXPECT_EQ(7, args.GetIntArg("-last", 7));
    EXPECT_STREQ("a b", args.GetStringArg("-name", "none"));
    EXPECT_STREQ("none", args.GetStringArg("-other", "none"));
    EXPECT_STREQ("none", args.GetStringArg("-last", "none"));
}

TEST(kCmdLineArgs, ArgvGivesTheSameTokensAsTheLine)
{
    // argv[0] is replaced by "invalid", and an empty argument is kept as an empty token.
    const char* argv[] = { "/usr/bin/tumblerun", "-x", "10", "a b", "" };
    const kCmdLineArgs fromArgv(5, argv);
    const kCmdLineArgs fromLine("-x 10 \"a b\" \"\"");
    EXPECT_EQ(Tokens(fromLine), Tokens(fromArgv));
    EXPECT_EQ(10, fromArgv.GetIntArg("-x", 0));

    // With argc 1, only the replaced program name remains.
    const kCmdLineArgs none(1, argv);
    EXPECT_EQ(std::vector<std::string>{ "invalid" }, Tokens(none));

    std::vector<std::string> many(100, "v");
    std::vector<const char*> ptrs = { "prog" };
    for (const std::string& s : many) {
        ptrs.push_back(s.c_str());
    }
    const kCmdLineArgs limited(int(ptrs.size()), ptrs.data());
    EXPECT_EQ(64, limited.GetArgc());
}
