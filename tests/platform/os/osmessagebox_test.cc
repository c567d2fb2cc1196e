/*
 * Tests the wrapping of message box text against a table of inputs and expected pieces. For each
 * case it checks the exact pieces, checks that every piece fits the line width when counted in
 * UTF-8 characters, and checks that joining the pieces gives back the input, so no character is
 * lost or added.
 */
#include "platform/os/osmessagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One table row: a label, the line width in characters, the input, and the expected pieces.
struct WrapCase
{
    const char* what;
    int lineChars;
    std::string text;
    std::vector<std::string> pieces;
};

/// The characters of a UTF-8 piece, without the line end or the space that
/// closes it.
int LineChars(const std::string& piece)
{
    // Drops at most one trailing newline or space, then counts every byte that is not a UTF-8
    // continuation byte (10xxxxxx), so a two-byte sequence counts once.
    std::string line = piece;
    if (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    int chars = 0;
    for (const char c : line) {
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return chars;
}

TEST(OsMessageBoxWrap, BreaksAtSpacesAndSlashesAndLosesNothing)
{
    // Pieces end after the space or slash where they break. "/home/player/games/" is 19
    // characters, within 20, and the next whole segment would not fit. A word longer than the line
    // is cut at exactly the width, as in "verylong" for 8. In the UTF-8 case, four two-byte
    // sequences are 8 bytes but count as 4.
    const WrapCase cases[] = {
        { "a path breaks behind slashes", 20, "/home/player/games/tumblerun/export/gui/systemskin.tcl",
          { "/home/player/games/", "tumblerun/export/", "gui/systemskin.tcl" } },
        { "a sentence breaks behind spaces", 16, "could not load the skin file",
          { "could not load ", "the skin file" } },
        { "a word longer than a line is cut", 8, "a verylongwordindeed",
          { "a ", "verylong", "wordinde", "ed" } },
        { "line ends are kept, also empty lines", 10, "first\n\nsecond line here\n",
          { "first\n", "\n", "second ", "line here\n" } },
        { "a line end right behind a full line", 5, "abcde\nfg", { "abcde\n", "fg" } },
        { "a space right behind a full line ends it", 5, "abcde fgh", { "abcde ", "fgh" } },
        { "a character of several bytes counts once and is never cut", 4,
          "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa4x",
          { "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", "\xc3\xa4x" } },
        { "a text that fits stays whole", 40, "short text\n", { "short text\n" } },
        { "no text, no pieces", 10, "", {} },
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> pieces = os::WrapMessageText(c.text, c.lineChars);
        EXPECT_EQ(c.pieces, pieces);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(LineChars(piece), c.lineChars) << piece;
            joined += piece;
        }
        EXPECT_EQ(c.text, joined);
    }
}

} // namespace
