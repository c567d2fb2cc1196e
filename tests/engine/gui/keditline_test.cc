/*
 * Tests kEditLine through a table of cases, then checks one query on its own. Each case builds a
 * line with a buffer size and a starting content. It runs an edit on the line, then checks the
 * text, the cursor and the buffer's last byte. The second test moves the cursor through "sel
 * /sys/ser" and reads the word before it at each stop.
 */
#include "gui/keditline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(kEditLine, EditsKeepTheTextInsideTheBuffer)
{
    // size is the whole buffer, terminator included: size 8 holds at most the 7 characters of
    // "abcdefg", size 4 keeps "abc" of "abcdef", and size 1 keeps nothing.
    struct Case
    {
        const char* what;
        int size;
        const char* content;
        std::function<void(kEditLine&)> edit;
        const char* text;
        int cursor;
    };
    const Case cases[] = {
        { "a full line ignores insertions at its end", 8, "abcdefg",
          [](kEditLine& l) { l.CursorEnd(); l.InsertString("xy"); }, "abcdefg", 7 },
        { "inside a full line the last character falls off", 8, "abcdefg",
          [](kEditLine& l) { l.CursorRight(); l.CursorRight(); l.CursorRight(); l.InsertChar('x'); },
          "abcxdef", 4 },
        { "overwrite replaces and extends at the end", 8, "abc",
          [](kEditLine& l) { l.SetOverwrite(true); l.CursorRight(); l.InsertString("XYZW"); },
          "aXYZW", 5 },
        { "content is cut to the buffer", 4, "abcdef", [](kEditLine&) {}, "abc", 0 },
        { "a buffer of one byte holds nothing", 1, "abc",
          [](kEditLine& l) { l.InsertString("xyz"); }, "", 0 },
        { "file names refuse a leading space and separators", 32, "",
          [](kEditLine& l) { l.SetFileNameMode(true); l.InsertString(" a*./:<>?\\|\"b c"); },
          "ab c", 4 },
        { "otherwise dots and Latin-1 letters pass, controls do not", 32, "",
          [](kEditLine& l) { l.InsertString("a.\t\xe4"); }, "a.\xe4", 3 },
        { "delete takes the character at the cursor", 8, "abc",
          [](kEditLine& l) { l.CursorRight(); l.Delete(); l.CursorEnd(); l.Delete(); }, "ac", 2 },
        { "the cursor stays within the text", 8, "ab",
          [](kEditLine& l) { l.CursorLeft(); l.CursorEnd(); l.CursorRight(); l.CursorRight(); },
          "ab", 2 },
        { "word left from the end stops on the last word", 16, "set  foo",
          [](kEditLine& l) { l.CursorEnd(); l.WordLeft(); }, "set  foo", 5 },
        { "word left again reaches the first word", 16, "set  foo",
          [](kEditLine& l) { l.CursorEnd(); l.WordLeft(); l.WordLeft(); }, "set  foo", 0 },
        { "word right passes the word and the blanks", 16, "set  foo",
          [](kEditLine& l) { l.WordRight(); }, "set  foo", 5 },
        { "delete left until a separator", 32, "sel /sys/ser",
          [](kEditLine& l) { l.CursorEnd(); l.DeleteLeftUntil(" /"); }, "sel /sys/", 9 },
    };
    // Each case gets a fresh line, so no cursor, overwrite or file-name mode carries over from the
    // case before.
    for (const Case& c : cases) {
        kEditLine line(c.size);
        line.SetContent(c.content);
        // SetContent must leave the cursor at the start, since every edit lambda counts its cursor
        // moves from position 0.
        EXPECT_EQ(0, line.GetCursorPos()) << c.what;
        c.edit(line);
        EXPECT_STREQ(c.text, line.GetContent()) << c.what;
        EXPECT_EQ(c.cursor, line.GetCursorPos()) << c.what;
        // The last byte of the buffer must stay zero after any edit; with size 8 and "abcdefg"
        // that is the byte right after the seventh character, so a full line always keeps its
        // terminator.
        EXPECT_EQ(0, line.GetContent()[c.size - 1]) << c.what;
    }
}

// Trace: at the end, the word runs from after the blank at index 3 to the end. WordLeft stops at
// 4, the start of "/sys/ser", so nothing lies before the cursor in that word. One step left puts
// the cursor at 3, right after "sel".
TEST(kEditLine, WordBeforeCursorStartsAfterTheLastBlank)
{
    kEditLine line(64);
    line.SetContent("sel /sys/ser");
    line.CursorEnd();
    EXPECT_STREQ("/sys/ser", line.GetWordBeforeCursor().Get());
    line.WordLeft();
    EXPECT_STREQ("", line.GetWordBeforeCursor().Get());
    line.CursorLeft();
    EXPECT_STREQ("sel", line.GetWordBeforeCursor().Get());
}
