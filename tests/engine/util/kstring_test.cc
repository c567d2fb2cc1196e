/*
 * Exercises kString. A text of up to 13 characters is kept inside the object and a longer one on
 * the heap. Every way of producing an empty string must give a readable "" and length 0, and
 * lengths must stay true past 16 bits. Copies, moves, appends and Sets whose source is the
 * string's own text are checked, along with byte-wise comparison, in-place edits, UTF-8 and
 * Latin-1 conversion, path and extension helpers, searching, slicing and tokenising. Death tests
 * pin the assertions on null arguments and out-of-range indices.
 */
#include "util/kstring.h"
#include "util/karray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace
{

// True when Get points within the object's own bytes, which tells the local buffer apart from a
// heap block. Bounding by sizeof(s) avoids relying on any member name.
bool IsInside(const kString& s)
{
    const char* text = s.Get();
    const char* self = reinterpret_cast<const char*>(&s);
    return text >= self && text < self + sizeof(s);
}

} // namespace

//--- storage ------------------------------------------------------------------
TEST(kString, ThirteenCharactersStayLocalFourteenGoToTheHeap)
{
    // Thirteen characters plus the terminator fit locally. Appending one more must move the text
    // out, and a short Set must bring it back inside.
    kString s("abcdefghijklm");
    EXPECT_EQ(13, s.Length());
    EXPECT_TRUE(IsInside(s));

    s.Append("n");
    EXPECT_EQ(14, s.Length());
    EXPECT_STREQ("abcdefghijklmn", s.Get());
    EXPECT_FALSE(IsInside(s));

    s.Set("short");
    EXPECT_TRUE(IsInside(s));
    EXPECT_STREQ("short", s.Get());

    // Building directly from 14 characters also lands on the heap, not only growth through Append.
    kString heap("abcdefghijklmn");
    EXPECT_EQ(14, heap.Length());
    EXPECT_FALSE(IsInside(heap));
}

TEST(kString, EveryEmptyFormIsTheSame)
{
    // Seven routes to an empty string are gathered, including shrinking from a heap text, Set with
    // count 0 and assigning a null pointer.
    kString byDefault;
    kString fromNull(nullptr);
    kString setNull("x");
    setNull.Set(nullptr);
    kString setEmpty("abcdefghijklmnopq");
    setEmpty.Set("");
    kString setZeroLength("abc");
    setZeroLength.Set("abc", 0);
    kString deleted("abcdefghijklmnopq");
    deleted.Delete();
    kString assignedNull("abc");
    assignedNull = static_cast<const char*>(nullptr);

    for (const kString* s : {&byDefault, &fromNull, &setNull, &setEmpty, &setZeroLength, &deleted, &assignedNull}) {
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(0, s->Length());
        // Get must never be null for an empty string, so callers can always read "" and its
        // terminator at index 0.
        ASSERT_NE(nullptr, s->Get());
        EXPECT_STREQ("", s->Get());
        EXPECT_EQ(0, (*s)[0]);
    }
}

TEST(kString, SetCopiesExactlyTheGivenBytes)
{
    kString s;
    // Set copies only the given count. Twenty of 26 letters is more than the local buffer holds,
    // so it takes the heap path.
    s.Set("abcdef", 3);
    EXPECT_STREQ("abc", s.Get());
    EXPECT_EQ(3, s.Length());

    s.Set("abcdefghijklmnopqrstuvwxyz", 20);
    EXPECT_STREQ("abcdefghijklmnopqrst", s.Get());
    EXPECT_EQ(20, s.Length());

    // A zero inside the range ends the text, so the length stays true.
    s.Set("ab\0cd", 5);
    // Of the five bytes only the two before the zero survive, so Length is 2, not 5.
    EXPECT_STREQ("ab", s.Get());
    EXPECT_EQ(2, s.Length());
}

TEST(kString, NumbersAreDecimalText)
{
    // Ints are written as plain decimal and floats with six fractional digits, as printf's %f
    // gives.
    EXPECT_STREQ("42", kString(42).Get());
    EXPECT_STREQ("-7", kString(-7).Get());
    EXPECT_STREQ("1.500000", kString(1.5f).Get());
    EXPECT_STREQ("-0.250000", kString(-0.25f).Get());

    kString s("x");
    // -2147483647 - 1 writes the most negative int without an overflowing literal. Its text must
    // come out in full, sign included.
    s.SetInt(-2147483647 - 1);
    EXPECT_STREQ("-2147483648", s.Get());
    s.SetFloat(3.0f);
    EXPECT_STREQ("3.000000", s.Get());
    // AppendInt adds its digits straight after the existing text, with no separator.
    s.AppendInt(12);
    EXPECT_STREQ("3.00000012", s.Get());
}

TEST(kString, FormatCutsAt1023Characters)
{
    const std::string text(2000, 'x');
    kString s;
    // A 2000-character result is cut to its first 1023 characters. The short Format after it
    // replaces the text rather than appending to it.
    s.Format("%s", text.c_str());
    EXPECT_EQ(1023, s.Length());
    EXPECT_EQ(text.substr(0, 1023), s.Get());

    s.Format("%d-%s", 5, "ab");
    EXPECT_STREQ("5-ab", s.Get());
}

TEST(kString, LongerThanSixteenBitLengthStaysWhole)
{
    // 70000 is beyond 65535, the largest 16-bit value, so a length stored in 16 bits would wrap.
    // The test expects the full count.
    const std::string big(70000, 'q');
    kString s(big.c_str());
    EXPECT_EQ(70000, s.Length());
    EXPECT_EQ(big, s.Get());

    // Starting at exactly 65535 and appending two crosses the 16-bit limit through growth. Copy,
    // compare, search, substitute and slice must then all see 65537.
    kString grown(std::string(65535, 'a').c_str());
    EXPECT_EQ(65535, grown.Length());
    grown.Append("bc");
    EXPECT_EQ(65537, grown.Length());
    EXPECT_EQ(std::string(65535, 'a') + "bc", grown.Get());

    kString copy(grown);
    EXPECT_EQ(65537, copy.Length());
    EXPECT_TRUE(copy == grown);
    EXPECT_EQ(65535, grown.FindCharIndex('b', 0));
    EXPECT_EQ(65535, grown.IndexOf(kString("bc"), 60000));
    // Replacing "bc" with "xyz" adds one character: 65537 + 1 = 65538.
    EXPECT_EQ(65538, grown.Substitute("bc", "xyz").Length());
    EXPECT_EQ(65537, grown.Substitute("a", "a").Length());
    EXPECT_EQ(65537, grown.ExtractRange(0, 65537).Length());
}

//--- copies and assignment ----------------------------------------------------
TEST(kString, CopiesAreIndependent)
{
    // One short and one long text, so both local and heap storage are checked.
    for (const char* text : {"abc", "abcdefghijklmnopqrstuvwxyz"}) {
        kString original(text);
        kString copy(original);
        // A write through the copy's index operator must not show up in the original.
        copy[0] = 'X';
        EXPECT_STREQ(text, original.Get());
        EXPECT_EQ('X', copy[0]);

        kString assigned("something else entirely");
        assigned = original;
        EXPECT_STREQ(text, assigned.Get());
        assigned.Append("!");
        EXPECT_STREQ(text, original.Get());

        kString viaAssign;
        viaAssign.Assign(original);
        EXPECT_STREQ(text, viaAssign.Get());

        kString viaCopy;
        // Copy goes into a freshly made empty string. Onto a string already holding a heap text,
        // Copy is expected to abort.
        viaCopy.Copy(original);
        EXPECT_STREQ(text, viaCopy.Get());
        EXPECT_EQ(original.Length(), viaCopy.Length());
    }
}

TEST(kString, SelfAssignmentKeepsTheText)
{
    for (const char* text : {"abc", "abcdefghijklmnopqrstuvwxyz"}) {
        kString s(text);
        kString& alias = s;
        // Assigning through an alias, Assign with itself, and assigning its own Get pointer must
        // each keep both text and length.
        s = alias;
        EXPECT_STREQ(text, s.Get());
        s.Assign(alias);
        EXPECT_STREQ(text, s.Get());
        s = s.Get();
        EXPECT_STREQ(text, s.Get());
        EXPECT_EQ(int(strlen(text)), s.Length());
    }
}

TEST(kString, SetFromItsOwnTextIsSafe)
{
    // The source lies inside the text being replaced (ASan catches a
    // premature free).
    kString heap("abcdefghijklmnopqrstuvwxyz");
    // The new source starts two bytes into the heap block being replaced, so the old block has to
    // outlive the copy. The result is 24 characters.
    heap = heap.Get() + 2;
    EXPECT_STREQ("cdefghijklmnopqrstuvwxyz", heap.Get());
    // Offset 20 of the shortened text is 'w', so three bytes give "wxy".
    heap.Set(heap.Get() + 20, 3);
    EXPECT_STREQ("wxy", heap.Get());

    kString local("abcdef");
    // The same overlap inside the local buffer: offset 1 and three bytes give "bcd".
    local.Set(local.Get() + 1, 3);
    EXPECT_STREQ("bcd", local.Get());

    kString twice("abcdefghijk");
    // The string's own 11 bytes are appended, doubling it to 22 and crossing to the heap while the
    // source is still being read. Append(twice) then doubles it to 44.
    twice.AppendRange(twice.Get(), twice.Length());
    EXPECT_STREQ("abcdefghijkabcdefghijk", twice.Get());
    twice.Append(twice);
    EXPECT_STREQ("abcdefghijkabcdefghijkabcdefghijkabcdefghijk", twice.Get());

    kString small("abc");
    // Self-append that stays local: 3 characters become 6.
    small.Append(small);
    EXPECT_STREQ("abcabc", small.Get());
}

TEST(kString, MoveLeavesTheSourceEmpty)
{
    for (const char* text : {"abc", "abcdefghijklmnopqrstuvwxyz"}) {
        kString from(text);
        // Both a local and a heap text are moved. The moved-from string must then be empty, with
        // Get returning "".
        kString to(std::move(from));
        EXPECT_STREQ(text, to.Get());
        EXPECT_TRUE(from.IsEmpty());
        EXPECT_STREQ("", from.Get());

        kString target("old text that lives on the heap");
        // Move-assigning over a string that holds a heap text replaces that text and empties the
        // source.
        target = std::move(to);
        EXPECT_STREQ(text, target.Get());
        EXPECT_TRUE(to.IsEmpty());
    }
}

TEST(kStringDeath, CopyOntoAHeapTextAsserts)
{
    kString s("abcdefghijklmnopqrstuvwxyz");
    EXPECT_DEATH(s.Copy(kString("x")), "");
}

//--- reading and comparing ----------------------------------------------------
TEST(kString, IndexReachesTheTerminator)
{
    // Index 3 of "abc" is the terminator and may be read. Indices 4 and -1 abort.
    const kString s("abc");
    EXPECT_EQ('a', s[0]);
    EXPECT_EQ('c', s[2]);
    EXPECT_EQ(0, s[3]);
    EXPECT_DEATH(s[4], "");
    EXPECT_DEATH(s[-1], "");

    kString w("abc");
    // The non-const index operator returns a writable character.
    w[1] = 'X';
    EXPECT_STREQ("aXc", w.Get());
}

TEST(kString, ComparesByteWise)
{
    struct Case { const char* a; const char* b; bool equal; };
    // Equality is exact and case-sensitive. A prefix, a change of case, or a change in the last
    // byte of a heap-length text all count as different, and != must always be the negation of ==.
    const Case cases[] = {
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"ab", "abc", false},
        {"", "", true},
        {"", "a", false},
        {"Abc", "abc", false},
        {"abcdefghijklmnopq", "abcdefghijklmnopq", true},
        {"abcdefghijklmnopq", "abcdefghijklmnopQ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, kString(c.a) == kString(c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(!c.equal, kString(c.a) != kString(c.b)) << c.a << " / " << c.b;
    }
}

//--- appending ----------------------------------------------------------------
TEST(kString, AppendingCrossesIntoTheHeap)
{
    kString s;
    // AppendRange copies only the given count, and a count of 0 leaves the text unchanged.
    s.AppendRange("abcdef", 3);
    EXPECT_STREQ("abc", s.Get());
    s.AppendRange("xyz", 0);
    EXPECT_STREQ("abc", s.Get());
    // 3 + 10 = 13 characters still fit locally. The next 3 make 16, which moves the text to the
    // heap.
    s.Append("defghijklm");
    EXPECT_EQ(13, s.Length());
    EXPECT_TRUE(IsInside(s));
    s += kString("nop");
    EXPECT_STREQ("abcdefghijklmnop", s.Get());
    EXPECT_EQ(16, s.Length());
    s.Append(kString());
    EXPECT_EQ(16, s.Length());

    // operator+ builds a new string: 5 + 14 = 19 characters.
    const kString sum = kString("left ") + kString("and right side");
    EXPECT_STREQ("left and right side", sum.Get());
    EXPECT_EQ(19, sum.Length());
}

TEST(kStringDeath, AppendingNullAsserts)
{
    kString s("abc");
    // A null source aborts even when a nonzero count is given.
    EXPECT_DEATH(s.AppendRange(nullptr, 2), "");
    EXPECT_DEATH(s.Append(static_cast<const char*>(nullptr)), "");
}

//--- editing in place ---------------------------------------------------------
TEST(kString, EditsInPlace)
{
    // ToUpper changes only ASCII letters. The digit and the byte 0xE9 are left as they are.
    kString s("mixed Case 9 \xE9");
    s.ToUpper();
    EXPECT_STREQ("MIXED CASE 9 \xE9", s.Get());

    s.ReplaceChars(' ', '_');
    EXPECT_STREQ("MIXED_CASE_9_\xE9", s.Get());

    kString path("a\\b\\c/d");
    // Each backslash becomes a forward slash, and existing forward slashes stay.
    path.ConvertBackslashes();
    EXPECT_STREQ("a/b/c/d", path.Get());
}

TEST(kString, StripTrailingSlashRemovesOne)
{
    struct Case { const char* in; const char* out; };
    // At most one character is removed, and only when it is '/' or '\'. So "a//" keeps one slash
    // and "/" becomes empty.
    const Case cases[] = {
        {"home:/", "home:"},
        {"a\\", "a"},
        {"a//", "a/"},
        {"abc", "abc"},
        {"", ""},
        {"/", ""},
        {"a/very/long/path/name/", "a/very/long/path/name"},
    };
    for (const Case& c : cases) {
        kString s(c.in);
        s.StripTrailingSlash();
        EXPECT_STREQ(c.out, s.Get()) << c.in;
        EXPECT_EQ(int(strlen(c.out)), s.Length()) << c.in;
    }
}

TEST(kString, TerminateAtIndexKeepsTheLengthTrue)
{
    kString s("abcdefghijklmnopqrstuvwxyz");
    // Cutting a heap text at index 5 leaves "abcde" with Length 5. A following Append lands right
    // after it, and a copy sees the same text.
    s.TerminateAtIndex(5);
    EXPECT_STREQ("abcde", s.Get());
    EXPECT_EQ(5, s.Length());
    s.Append("XYZ");
    EXPECT_STREQ("abcdeXYZ", s.Get());
    kString copy(s);
    EXPECT_STREQ("abcdeXYZ", copy.Get());
    s.TerminateAtIndex(0);
    EXPECT_TRUE(s.IsEmpty());

    kString t("abc");
    // Index 3 equals the length of "abc" and aborts just like -1 does. Only indices before the
    // terminator are accepted.
    EXPECT_DEATH(t.TerminateAtIndex(3), "");
    EXPECT_DEATH(t.TerminateAtIndex(-1), "");
}

TEST(kString, Latin1ToUtf8EncodesHighBytes)
{
    // Each of the three high bytes becomes two bytes, so 5 bytes grow to 8. Utf8ToLatin1 brings
    // the text back to 5.
    kString s("\xE9t\xE9 \xFF");
    s.Latin1ToUtf8();
    EXPECT_STREQ("\xC3\xA9t\xC3\xA9 \xC3\xBF", s.Get());
    EXPECT_EQ(8, s.Length());
    s.Utf8ToLatin1();
    EXPECT_STREQ("\xE9t\xE9 \xFF", s.Get());
    EXPECT_EQ(5, s.Length());

    kString empty;
    empty.Latin1ToUtf8();
    EXPECT_TRUE(empty.IsEmpty());
    kString ascii("plain");
    ascii.Latin1ToUtf8();
    EXPECT_STREQ("plain", ascii.Get());
}

TEST(kString, Utf8ToLatin1Table)
{
    struct Case { const char* in; const char* out; };
    // Two-byte sequences for code points up to 255 become one byte. Any other complete or cut
    // multi-byte sequence becomes a single '?', and a broken one stops at the first byte that is
    // not a continuation byte. Lone continuation bytes and 0xFE/0xFF pass through untouched.
    const Case cases[] = {
        {"\xC3\xA9", "\xE9"},
        {"caf\xC3\xA9!", "caf\xE9!"},
        {"\xC2\xA0", "\xA0"},
        {"\xC4\x80", "?"},                  // two bytes, code point 256
        {"\xE2\x82\xAC", "?"},              // three bytes
        {"a\xE2\x82\xAC" "b", "a?b"},
        {"\xF0\x9F\x98\x80z", "?z"},        // four bytes
        {"\xF8\x88\x80\x80\x80z", "?z"},    // five bytes
        {"\xFC\x84\x80\x80\x80\x80z", "?z"}, // six bytes
        {"\xE2\x82", "?"},                  // cut at the end
        {"\xC3", "?"},                      // lone lead byte at the end
        {"\xC3x", "?x"},                    // lead byte without continuation
        {"\xE2x\xAC", "?x\xAC"},            // a broken sequence swallows no ASCII
        {"a\xC0\x80" "b", "a?b"},           // an encoded zero never ends the text
        {"\xA9", "\xA9"},                   // stray continuation byte stays
        {"\xFF\xFE", "\xFF\xFE"},
        {"", ""},
    };
    for (const Case& c : cases) {
        kString s(c.in);
        s.Utf8ToLatin1();
        EXPECT_STREQ(c.out, s.Get()) << "input length " << strlen(c.in);
        EXPECT_EQ(int(strlen(c.out)), s.Length());
    }
}

TEST(kString, Utf8ToLatin1StopsAtTheEndOfAHeapText)
{
    // A cut sequence at the very end of an exactly sized heap block: reading
    // past it would trip ASan.
    kString s("abcdefghijklmnopqrs\xF0\x9F");
    // 19 letters plus two bytes of a cut four-byte sequence make 21 bytes. The pair collapses to
    // one '?', giving a length of 20.
    s.Utf8ToLatin1();
    EXPECT_STREQ("abcdefghijklmnopqrs?", s.Get());
    EXPECT_EQ(20, s.Length());
}

//--- paths --------------------------------------------------------------------
TEST(kString, PathHelpers)
{
    // When a '/' is present, a later backslash is not a separator. Backslashes count only when
    // there is no '/', and ':' only when there is neither. The dir name keeps its separator, and
    // is the whole path when there is none. With a trailing slash, "a/b/" gives "a/" and "abc/"
    // gives "abc".
    struct Case { const char* path; const char* fileName; const char* dirName; const char* lastSlash; };
    const Case cases[] = {
        {"home:data/x.tcl", "x.tcl", "home:data/", "/x.tcl"},
        {"a\\b/c", "c", "a\\b/", "/c"},
        {"a/b\\c", "b\\c", "a/", "/b\\c"}, // "/" wins over a later backslash
        {"a\\b\\c", "c", "a\\b\\", "\\c"},
        {"home:x", "x", "home:", ":x"},
        {"file", "file", "file", nullptr},
        {"a/b/c", "c", "a/b/", "/c"},
        {"a/b/", "", "a/", "/"},
        {"abc/", "", "abc", "/"},
        {"", "", "", nullptr},
    };
    for (const Case& c : cases) {
        const kString s(c.path);
        EXPECT_STREQ(c.fileName, s.ExtractFileName().Get()) << c.path;
        EXPECT_STREQ(c.dirName, s.ExtractDirName().Get()) << c.path;
        EXPECT_EQ(int(strlen(c.dirName)), s.ExtractDirName().Length()) << c.path;
        if (c.lastSlash) {
            EXPECT_STREQ(c.lastSlash, s.GetLastSlash()) << c.path;
        } else {
            EXPECT_EQ(nullptr, s.GetLastSlash()) << c.path;
        }
    }
}

TEST(kString, Extensions)
{
    struct Case { const char* path; const char* ext; };
    // The extension is whatever follows the last '.', even across a '/', so "dir.d/file" gives
    // "d/file". A trailing dot or no dot gives null, and CheckExtension then rejects even "".
    const Case cases[] = {
        {"a.b.c", "c"},
        {"x.tcl", "tcl"},
        {"a.", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"dir.d/file", "d/file"},
    };
    for (const Case& c : cases) {
        const kString s(c.path);
        if (c.ext) {
            EXPECT_STREQ(c.ext, s.GetExtension()) << c.path;
            EXPECT_TRUE(s.CheckExtension(c.ext)) << c.path;
        } else {
            EXPECT_EQ(nullptr, s.GetExtension()) << c.path;
            EXPECT_FALSE(s.CheckExtension("")) << c.path;
        }
    }
    // CheckExtension compares the whole extension case-sensitively, so both "TCL" and "tc" fail.
    EXPECT_FALSE(kString("x.TCL").CheckExtension("tcl"));
    EXPECT_FALSE(kString("x.tcl").CheckExtension("tc"));
    EXPECT_DEATH(kString("x.tcl").CheckExtension(nullptr), "");
}

//--- searching and slicing ----------------------------------------------------
TEST(kString, FindCharIndex)
{
    const kString s("a,b,c");
    // The search includes the start index itself. Any start on an empty string returns -1, even 7,
    // but start 5 on "a,b,c", its length, aborts.
    EXPECT_EQ(1, s.FindCharIndex(',', 0));
    EXPECT_EQ(1, s.FindCharIndex(',', 1));
    EXPECT_EQ(3, s.FindCharIndex(',', 2));
    EXPECT_EQ(-1, s.FindCharIndex(',', 4));
    EXPECT_EQ(-1, s.FindCharIndex('x', 0));
    EXPECT_EQ(-1, kString().FindCharIndex(',', 0));
    EXPECT_EQ(-1, kString().FindCharIndex(',', 7));
    EXPECT_DEATH(s.FindCharIndex(',', 5), "");
}

TEST(kString, IndexOf)
{
    const kString s("abcabcab");
    // IndexOf returns the first match at or after the start, and -1 when the needle is longer than
    // the text. An empty needle, a start equal to the length (8) or a negative start abort.
    EXPECT_EQ(0, s.IndexOf(kString("abc"), 0));
    EXPECT_EQ(3, s.IndexOf(kString("abc"), 1));
    EXPECT_EQ(-1, s.IndexOf(kString("abc"), 4));
    EXPECT_EQ(6, s.IndexOf(kString("ab"), 4));
    EXPECT_EQ(7, s.IndexOf(kString("b"), 7));
    EXPECT_EQ(-1, s.IndexOf(kString("abcd"), 0));
    EXPECT_DEATH(s.IndexOf(kString(), 0), "");
    EXPECT_DEATH(s.IndexOf(kString("a"), 8), "");
    EXPECT_DEATH(s.IndexOf(kString("a"), -1), "");
}

TEST(kString, ExtractRange)
{
    // start + count must stay within the length. 26 + 0 is allowed and gives an empty result,
    // while 27 + 0 and 20 + 7 = 27 abort.
    const kString s("abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ("cde", s.ExtractRange(2, 3).Get());
    EXPECT_STREQ("abcdefghijklmnop", s.ExtractRange(0, 16).Get());
    EXPECT_STREQ("z", s.ExtractRange(25, 1).Get());
    EXPECT_TRUE(s.ExtractRange(26, 0).IsEmpty());
    EXPECT_DEATH(s.ExtractRange(27, 0), "");
    EXPECT_DEATH(s.ExtractRange(20, 7), "");
}

TEST(kString, TrimRight)
{
    struct Case { const char* in; const char* set; const char* out; };
    // Trailing characters found anywhere in the set are removed in any order, and leading ones are
    // kept. So " a b \t\n" keeps its leading space.
    const Case cases[] = {
        {"abc  ", " ", "abc"},
        {"   ", " ", ""},
        {"", " ", ""},
        {"abc", " ", "abc"},
        {" a b \t\n", " \t\n", " a b"},
        {"abcxyxy", "xy", "abc"},
    };
    for (const Case& c : cases) {
        const kString out = kString(c.in).TrimRight(c.set);
        EXPECT_STREQ(c.out, out.Get()) << c.in;
        EXPECT_EQ(int(strlen(c.out)), out.Length()) << c.in;
    }
    EXPECT_DEATH(kString("a").TrimRight(nullptr), "");
}

TEST(kString, Substitute)
{
    struct Case { const char* in; const char* match; const char* subst; const char* out; };
    // Matches are replaced left to right without overlap. "aaa" with "aa" becomes "b" followed by
    // the leftover "a".
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "x", "y", "abc"},
        {"abc", "abc", "", ""},
        {"", "a", "b", ""},
        {"$name$name", "$name", "kestrel", "kestrelkestrel"},
        {"abc", "", "x", "abc"}, // an empty match changes nothing
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.out, kString(c.in).Substitute(c.match, c.subst).Get()) << c.in;
    }
    EXPECT_DEATH(kString("a").Substitute(nullptr, "b"), "");
    EXPECT_DEATH(kString("a").Substitute("a", nullptr), "");
}

TEST(kString, TokenizeDropsEmptyTokens)
{
    // Tokenize appends only nonempty tokens and returns how many it added. Runs of separators, and
    // separators at either end, yield nothing, and the source text is left unchanged.
    kArray<kString> tokens;
    const kString s("  a, b,,c  ");
    EXPECT_EQ(3, s.Tokenize(" ,", tokens));
    ASSERT_EQ(3, tokens.Size());
    EXPECT_STREQ("a", tokens[0].Get());
    EXPECT_STREQ("b", tokens[1].Get());
    EXPECT_STREQ("c", tokens[2].Get());
    EXPECT_STREQ("  a, b,,c  ", s.Get());

    // Tokens are appended behind what the array already holds.
    EXPECT_EQ(2, kString("a-long-token-beyond-the-local-buffer x").Tokenize(" ", tokens));
    // The 3 earlier tokens plus 2 new ones make 5, and the long token sits at index 3.
    ASSERT_EQ(5, tokens.Size());
    EXPECT_STREQ("a-long-token-beyond-the-local-buffer", tokens[3].Get());

    // Inputs without tokens return 0 and add nothing, so the array still holds 5.
    EXPECT_EQ(0, kString(" ,, ").Tokenize(" ,", tokens));
    EXPECT_EQ(0, kString().Tokenize(" ", tokens));
    EXPECT_EQ(5, tokens.Size());
}

TEST(kString, FirstAndNextToken)
{
    // GetFirstToken cuts the string itself, so Get() + 2 now reads just "set". Length is expected
    // to follow strlen of the cut text, which is 5 here.
    kString s("  set  value 12 ");
    EXPECT_STREQ("set", s.GetFirstToken(" "));
    EXPECT_STREQ("set", s.Get() + 2);
    EXPECT_EQ(int(strlen(s.Get())), s.Length());
    // Each GetNextToken call continues where the previous one stopped. After the last token it
    // keeps returning null.
    EXPECT_STREQ("value", s.GetNextToken(" "));
    EXPECT_STREQ("12", s.GetNextToken(" "));
    EXPECT_EQ(nullptr, s.GetNextToken(" "));
    EXPECT_EQ(nullptr, s.GetNextToken(" "));

    kString blank("   ");
    EXPECT_EQ(nullptr, blank.GetFirstToken(" "));
    EXPECT_EQ(nullptr, blank.GetNextToken(" "));

    // Each call may take its own separators: "=" ends the first token, then ";" ends the next
    // ones.
    kString seps("a=b;c");
    EXPECT_STREQ("a", seps.GetFirstToken("="));
    EXPECT_STREQ("b", seps.GetNextToken(";"));
    EXPECT_STREQ("c", seps.GetNextToken(";"));
}

TEST(kString, NextTokenNeverOutlivesItsString)
{
    // Only the string that started tokenising can continue. Another string gets null from
    // GetNextToken.
    kString other("x y");
    {
        kString gone("first second-token-on-the-heap third");
        EXPECT_STREQ("first", gone.GetFirstToken(" "));
        // only the string being tokenised continues
        EXPECT_EQ(nullptr, other.GetNextToken(" "));
    }
    // the tokenised text is gone: nothing dangles
    kString again("first second-token-on-the-heap third");
    // A new string with the same text cannot continue the destroyed string's tokens.
    EXPECT_EQ(nullptr, again.GetNextToken(" "));

    kString changed("one two-on-the-heap-for-sure three");
    EXPECT_STREQ("one", changed.GetFirstToken(" "));
    changed.Set("a new text that replaces the buffer");
    // Set with a new text also ends the tokenising of that string.
    EXPECT_EQ(nullptr, changed.GetNextToken(" "));
}

TEST(kString, TokenizeIntoTheArrayThatHoldsTheString)
{
    // Tokens go into the same array that holds the source string, so the array must grow while
    // tokens[0] is still being read. All seven tokens must arrive intact.
    kArray<kString> tokens(1, 1);
    tokens.Append(kString("one two three four five six seven"));
    EXPECT_EQ(7, tokens[0].Tokenize(" ", tokens));
    ASSERT_EQ(8, tokens.Size());
    EXPECT_STREQ("one", tokens[1].Get());
    EXPECT_STREQ("seven", tokens[7].Get());
}
