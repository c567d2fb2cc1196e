/*
 * Checks the file object from the file server on a temporary folder assigned as "tmp:". It covers
 * line reading with GetS, open modes, seeking, little-endian integer reads, writing and appending,
 * reference counting, and the asserts on a closed file. The fixture holds one file object, closes
 * it if a test left it open, and then releases it. Each object counts its holders from 0, and the
 * last Release closes a file that is still open.
 */
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class FileTest : public kKernelFixture
{
protected:
    FileTest() : file(kFileServer2::Instance()->NewFileObject())
    {
        kFileServer2::Instance()->SetAssign("tmp", this->dir.Path().c_str());
    }
    ~FileTest() override
    {
        if (this->file->IsOpen()) {
            this->file->Close();
        }
        // Release rather than delete, because file objects are reference counted.
        this->file->Release();
    }

    /// The results of GetS until it fails, plus the failing call's buffer.
    std::vector<std::string> Lines(const std::string& content, int numChars)
    {
        this->dir.Write("lines.txt", content);
        EXPECT_TRUE(this->file->Open("tmp:lines.txt", "rb"));
        std::vector<std::string> lines;
        // The buffer is filled with X well past numChars, so any character GetS leaves
        // unterminated shows in the results.
        std::vector<char> buf(size_t(numChars) + 8, 'X');
        while (this->file->GetS(buf.data(), numChars)) {
            lines.push_back(buf.data());
        }
        // The failing call's buffer, marked with "!", shows what GetS leaves behind: an empty
        // string, or a line too long to fit.
        lines.push_back(std::string("!") + buf.data());
        this->file->Close();
        return lines;
    }

    kTestTempDir dir;
    kFile* file;
};

} // namespace

TEST_F(FileTest, GetSTable)
{
    typedef std::vector<std::string> L;
    // A \r before \n stays in the line; only \n, a zero byte or the end of the file ends one.
    struct Case
    {
        std::string content;
        int numChars;
        L expected;
    } cases[] = {
        { "a\r\nb", 100, L{ "a\r", "b", "!" } },
        { "one\ntwo\n", 100, L{ "one", "two", "!" } },
        { "", 100, L{ "!" } },
        { std::string(64, 'x'), 256, L{ std::string(64, 'x'), "!" } },
        { std::string(128, 'y') + "\nz", 256, L{ std::string(128, 'y'), "z", "!" } },
        // numChars - 2 characters fit with the line end, numChars - 1 do not.
        { "abc\nd", 5, L{ "abc", "d", "!" } },
        { "abcd\ne", 5, L{ "!abcd" } },
        // A zero byte ends a line as well.
        { std::string("ab\0cd\n", 6), 100, L{ "ab", "cd", "!" } },
        { "\n\nx", 100, L{ "", "", "x", "!" } },
    };
    // With numChars 5, "abc" fits with its line end and terminator; "abcd" does not, so the first
    // call fails with "abcd" in the buffer and no line returned.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Lines(c.content, c.numChars)) << c.content;
    }
}

TEST_F(FileTest, GetSPositionsAndLineNumbers)
{
    dir.Write("f.txt", "ab\ncd");
    ASSERT_TRUE(file->Open("tmp:f.txt", "r"));
    char buf[16];
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    // Tell counts the line end: 3 after "ab\n", 5 after "cd".
    EXPECT_EQ(3, file->Tell());
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_EQ(5, file->Tell());
    EXPECT_TRUE(file->Eof());
    EXPECT_EQ(2, file->GetLineNumber());
    // At the end GetS fails and leaves an empty string.
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
}

TEST_F(FileTest, OpenModes)
{
    dir.MakeDir("folder");
    // For each mode: whether it opens, whether Read and Write move data, and whether an existing
    // file is cut to nothing.
    struct Case
    {
        const char* mode;
        bool existing;
        bool opens;
        bool reads;
        bool writes;
        bool emptied;
    } cases[] = {
        { "r", true, true, true, false, false },
        { "rb", true, true, true, false, false },
        { "R", true, true, true, false, false },
        { "r", false, false, false, false, false },
        { "w", true, true, false, true, true },
        { "wb", false, true, false, true, true },
        { "rw", true, true, true, true, true },
        { "a", true, true, false, false, false },
        { "a", false, false, false, false, false },
    };
    for (const Case& c : cases) {
        // Each case starts from a target holding "old!".
        dir.Write("target", "old!");
        const char* name = c.existing ? "tmp:target" : "tmp:missing";
        EXPECT_EQ(c.opens, file->Open(name, c.mode)) << c.mode;
        if (!file->IsOpen()) {
            continue;
        }
        EXPECT_EQ(c.writes ? 3 : 0, file->Write("new", 3)) << c.mode;
        file->Seek(0, kFile::START);
        char buf[8] = { 0 };
        // After writing "new", reading from the start gets those 3 bytes; a read-only mode gets
        // all 4 bytes of "old!".
        EXPECT_EQ(c.reads ? (c.writes ? 3 : 4) : 0, file->Read(buf, 8)) << c.mode;
        file->Close();
        if (c.existing) {
            // "rw" empties the file and then writes "new"; "a" opens but moves no data and keeps
            // "old!".
            EXPECT_EQ(c.emptied ? (c.writes ? "new" : "") : "old!", dir.Read("target")) << c.mode;
        } else {
            // Only "wb" reaches here, since it is the one case that opens a missing file; removing
            // what it created keeps "missing" absent for later cases.
            dir.Write("missing", "");
            std::remove((dir / "missing").c_str());
        }
    }
    // A folder never opens as a file.
    for (const char* mode : { "r", "w", "rw", "a" }) {
        EXPECT_FALSE(file->Open("tmp:folder", mode)) << mode;
    }
    // Exists is false for a folder as well.
    EXPECT_FALSE(file->Exists("tmp:folder"));
    EXPECT_TRUE(file->Exists("tmp:target"));
    EXPECT_FALSE(file->IsOpen());
}

TEST_F(FileTest, SeekTellEof)
{
    dir.Write("ten", "0123456789");
    ASSERT_TRUE(file->Open("tmp:ten", "rb"));
    EXPECT_EQ(10, file->GetSize());
    EXPECT_TRUE(file->Seek(0, kFile::END));
    EXPECT_EQ(10, file->Tell());
    EXPECT_TRUE(file->Eof());
    // Moving back 4 from 10 gives 6.
    EXPECT_TRUE(file->Seek(-4, kFile::CURRENT));
    EXPECT_EQ(6, file->Tell());
    EXPECT_FALSE(file->Eof());
    EXPECT_TRUE(file->Seek(-2, kFile::END));
    EXPECT_EQ(8, file->Tell());
    // Seeking before the start, or with an unknown seek type, fails.
    EXPECT_FALSE(file->Seek(-1, kFile::START));
    EXPECT_FALSE(file->Seek(0, kFile::kSeekType(7)));
    // Beyond the end: allowed, and a read loop still ends.
    EXPECT_TRUE(file->Seek(20, kFile::START));
    EXPECT_TRUE(file->Eof());
    char c;
    EXPECT_EQ(0, file->Read(&c, 1));
    EXPECT_NE(0u, file->GetLastWriteTime());
}

TEST_F(FileTest, GetIntAndShort)
{
    dir.Write("ints", std::string("\x01\x00\x00\x00\xfe\xff\xff\xff\x34\x12\xff\xff\x07", 13));
    ASSERT_TRUE(file->Open("tmp:ints", "rb"));
    // Little-endian: 01 00 00 00 is 1, fe ff ff ff is -2, 34 12 is 0x1234, ff ff is -1.
    EXPECT_EQ(1, file->GetInt());
    EXPECT_EQ(-2, file->GetInt());
    EXPECT_EQ(0x1234, file->GetShort());
    EXPECT_EQ(-1, file->GetShort());
    // Only the byte 07 is left, and the short reads it as 7.
    EXPECT_EQ(7, file->GetShort());
    // At the end both reads give 0.
    EXPECT_EQ(0, file->GetInt());
    EXPECT_EQ(0, file->GetShort());
}

TEST_F(FileTest, PutSAndAppendFile)
{
    ASSERT_TRUE(file->Open("tmp:out", "w"));
    EXPECT_TRUE(file->PutS("first "));
    EXPECT_TRUE(file->PutS("second\n"));
    // One line end written brings the line number to 2.
    EXPECT_EQ(2, file->GetLineNumber());

    dir.Write("more", "appended");
    kFile* other = kFileServer2::Instance()->NewFileObject();
    ASSERT_TRUE(other->Open("tmp:more", "rb"));
    // AppendFile copies the other file and returns the byte count: 8 for "appended", 0 for an
    // empty file.
    EXPECT_EQ(8, file->AppendFile(other));
    other->Close();
    dir.Write("none", "");
    ASSERT_TRUE(other->Open("tmp:none", "rb"));
    EXPECT_EQ(0, file->AppendFile(other));
    other->Close();
    other->Release();
    file->Close();
    EXPECT_EQ("first second\nappended", dir.Read("out"));
}

TEST_F(FileTest, ReferenceCounting)
{
    kFile* f = kFileServer2::Instance()->NewFileObject();
    // A new object has count 0 even though it has one holder.
    EXPECT_EQ(0, f->GetRefCount());
    f->AddRef();
    f->AddRef();
    // Release returns the count left: two AddRefs from 0 give 2, then Release leaves 1.
    EXPECT_EQ(1, f->Release());
    // Still held once: the count 0 stands for the last holder.
    EXPECT_EQ(0, f->Release());
    EXPECT_EQ(0, f->GetRefCount());
    dir.Write("x", "x");
    ASSERT_TRUE(f->Open("tmp:x", "r"));
    // The last Release closes an open file.
    EXPECT_EQ(0, f->Release());
}

TEST_F(FileTest, ClosedFileAsserts)
{
    char c;
    // Read, Tell and Close need an open file.
    EXPECT_DEATH(file->Read(&c, 1), "");
    EXPECT_DEATH(file->Tell(), "");
    EXPECT_DEATH(file->Close(), "");
    dir.Write("x", "x");
    ASSERT_TRUE(file->Open("tmp:x", "r"));
    // Opening a file that is already open dies too.
    EXPECT_DEATH(file->Open("tmp:x", "r"), "");
}
