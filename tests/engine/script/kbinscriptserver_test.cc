/*
 * Tests kBinScriptServer, which writes and runs KOB0 object files. Such a file holds a four-byte
 * id, a header string naming the parser and class, then command blocks, each a four-byte id, a
 * 16-bit byte length and the arguments. Kob assembles expected or hand-made files, with every
 * number little-endian and every string as a 16-bit length followed by its bytes. The tests
 * compare saved files with Kob output and feed Kob bytes to RunScript with /t as the working
 * object. They then check what a truncated or malformed file does to /t, the log and the result.
 */
#include "kscriptfixture.h"
#include "script/kbinscriptserver.h"
#include "kernel/kcmd.h"
#include "kernel/kfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

/// Builds KOB0 bytes.
class Kob
{
public:
    Kob& Raw(const std::string& bytes)
    {
        this->data += bytes;
        return *this;
    }
    Kob& U16(int v)
    {
        this->data += char(v & 0xff);
        this->data += char((v >> 8) & 0xff);
        return *this;
    }
    Kob& U32(uint v)
    {
        for (int i = 0; i < 4; i++) {
            this->data += char((v >> (8 * i)) & 0xff);
        }
        return *this;
    }
    Kob& Str(const std::string& s)
    {
        return this->U16(int(s.size())).Raw(s);
    }
    Kob& Header(const char* cls = "ktestobj")
    {
        // U32 writes K_FOURCC's low byte first, so the file starts with the id's characters
        // reversed, as the last check of WritesTheFileLayout spells out.
        return this->U32(K_FOURCC('K', 'O', 'B', '0'))
            .Str(std::string("$parser:kbinscriptserver$ $class:") + cls + "$");
    }
    Kob& SetI(int v)
    {
        // The block length 4 is the size of the single int argument that follows.
        return this->U32(K_FOURCC('S', 'E', 'T', 'I')).U16(4).U32(uint(v));
    }
    Kob& New(const std::string& cls, const std::string& name)
    {
        return this->U32(K_FOURCC('_', 'n', 'e', 'w')).Str(cls).Str(name);
    }
    Kob& Sel(const std::string& path)
    {
        return this->U32(K_FOURCC('_', 's', 'e', 'l')).Str(path);
    }

    std::string data;
};

class BinScriptTest : public kScriptFixture
{
protected:
    BinScriptTest()
    {
        this->bin = static_cast<kBinScriptServer*>(this->kernel->New("kbinscriptserver", "/bin"));
        this->target = static_cast<kTestObj*>(this->kernel->New("ktestobj", "/t"));
    }

    /// Runs bytes as a KOB0 file on /t.
    bool RunBytes(const std::string& bytes)
    {
        this->dir.Write("run.kob", bytes);
        // The server runs the file's commands on the current working object, so /t is pushed
        // first. The pop afterwards checks that RunScript leaves the stack as it found it, on
        // failure too, since MalformedFiles runs through here.
        this->kernel->PushCwd(this->target);
        kString result;
        const bool ok = this->bin->RunScript(this->Path("run.kob").c_str(), result);
        EXPECT_TRUE(result.IsEmpty());
        EXPECT_EQ(this->target, this->kernel->PopCwd());
        return ok;
    }

    kBinScriptServer* bin = nullptr;
    kTestObj* target = nullptr;
};

} // namespace

TEST_F(BinScriptTest, WritesTheFileLayout)
{
    // A kenv holding a string, with one child holding an int.
    this->Run("new kenv /p; /p.sets x; new kenv /p/c; /p/c.seti 5");
    this->Run("/sys/servers/persist.setsaverclass kbinscriptserver");
    EXPECT_EQ("kbinscriptserver", this->Run("/sys/servers/persist.getsaverclass"));
    EXPECT_EQ("true", this->Run("/p.saveas " + this->Path("p.kob")));
    // The child's commands follow its _new with no _sel, and a _sel .. closes the child and
    // returns to /p. The SETS block length 3 is the 2 length bytes plus "x".
    const std::string expected = Kob()
                                     .Header("kenv")
                                     .U32(K_FOURCC('S', 'E', 'T', 'S')).U16(3).Str("x")
                                     .New("kenv", "c")
                                     .SetI(5)
                                     .Sel("..")
                                     .data;
    EXPECT_EQ(expected, this->dir.Read("p.kob"));
    EXPECT_EQ(std::string("0BOK"), expected.substr(0, 4));
}

TEST_F(BinScriptTest, CommandBlockLength)
{
    kFile* file = this->bin->WriteBegin(this->Path("l.kob").c_str(), this->target);
    ASSERT_NE(nullptr, file);
    kCmd* cmd = this->target->GetClass()->FindCmdByName("setall")->NewCmd();
    cmd->In()->SetI(5);
    cmd->In()->SetF(0.5f);
    cmd->In()->SetS("");
    cmd->In()->SetB(true);
    EXPECT_TRUE(this->bin->WriteCmd(file, cmd));
    // The command goes back to its prototype only after WriteCmd has written it.
    cmd->GetProto()->RelCmd(cmd);
    EXPECT_TRUE(this->bin->WriteEnd(file));

    // Block length 11 = 4 (int) + 4 (raw float bits, here for 0.5f) + 2 (length of the empty
    // string) + 1 (bool).
    const std::string block = Kob()
                                  .U32(K_FOURCC('S', 'A', 'L', 'L'))
                                  .U16(11)
                                  .U32(5)
                                  .U32(0x3f000000)
                                  .U16(0)
                                  .Raw("\x01")
                                  .data;
    EXPECT_EQ(Kob().Header().data + block, this->dir.Read("l.kob"));
}

TEST_F(BinScriptTest, ReadsEveryArgumentKind)
{
    const std::string bytes = Kob()
                                  .Header()
                                  .U32(K_FOURCC('S', 'A', 'L', 'L'))
                                  .U16(14).U32(7).U32(0x40200000).Str("abc").Raw("\x02")
                                  .U32(K_FOURCC('S', 'E', 'T', 'O')).U16(6).Str("/sys")
                                  .data;
    EXPECT_TRUE(this->RunBytes(bytes));
    EXPECT_EQ(7, this->target->i);
    EXPECT_FLOAT_EQ(2.5f, this->target->f);
    EXPECT_STREQ("abc", this->target->s.Get());
    EXPECT_TRUE(this->target->b);
    EXPECT_EQ(this->kernel->Lookup("/sys"), this->target->o);

    // "null" and a path that leads nowhere both give no object.
    for (const char* path : { "null", "/nosuch" }) {
        this->target->o = this->target;
        // The block length is the path's two length bytes plus its characters, for example 2 + 4
        // for "null".
        EXPECT_TRUE(this->RunBytes(Kob()
                                       .Header()
                                       .U32(K_FOURCC('S', 'E', 'T', 'O'))
                                       .U16(2 + int(strlen(path)))
                                       .Str(path)
                                       .data));
        EXPECT_EQ(nullptr, this->target->o) << path;
    }
}

TEST_F(BinScriptTest, MalformedFiles)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        const char* message;
        int value; // /t's int afterwards
    };
    const std::string head = Kob().Header().data;
    // The expected int is 0 in every failing case, even where SetI(7) comes before the broken
    // part, so a broken file runs none of its commands.
    const Case cases[] = {
        { "empty", "", false, "not a KOB0 file", 0 },
        { "short magic", "0BO", false, "not a KOB0 file", 0 },
        { "other magic", "XXXX\x02\x00$$", false, "not a binary Kestrel persistent object file", 0 },
        { "cut header", Kob().U32(K_FOURCC('K', 'O', 'B', '0')).U16(50).Raw("$parser").data, false,
          "truncated or broken", 0 },
        { "cut command", Kob(Kob().Raw(head)).SetI(7).U32(K_FOURCC('S', 'E', 'T', 'I')).U16(4).Raw("\x01\x02").data,
          false, "truncated or broken", 0 },
        { "cut length", Kob(Kob().Raw(head)).SetI(7).U32(K_FOURCC('S', 'E', 'T', 'I')).Raw("\x04").data, false,
          "truncated or broken", 0 },
        { "cut new", Kob(Kob().Raw(head)).SetI(7).U32(K_FOURCC('_', 'n', 'e', 'w')).Str("kroot").U16(9).Raw("ab").data,
          false, "truncated or broken", 0 },
        { "cut sel", Kob(Kob().Raw(head)).SetI(7).U32(K_FOURCC('_', 's', 'e', 'l')).U16(3).data, false,
          "truncated or broken", 0 },
        { "args beyond block", Kob(Kob().Raw(head)).U32(K_FOURCC('S', 'E', 'T', 'I')).U16(2).U16(7).SetI(9).data,
          false, "broken arguments of command 'ITES'", 0 },
        { "string beyond block",
          Kob(Kob().Raw(head)).U32(K_FOURCC('S', 'E', 'T', 'S')).U16(4).U16(5).Raw("ab").SetI(9).data, false,
          "broken arguments of command 'STES'", 0 },
        { "sel to nothing", Kob(Kob().Raw(head)).Sel("nosuch").SetI(7).data, false, "'_sel nosuch' failed", 0 },
        { "unknown class", Kob(Kob().Raw(head)).New("knosuchclass", "x").SetI(7).data, false,
          "unknown class 'knosuchclass'", 0 },
        { "empty name", Kob(Kob().Raw(head)).New("ktestobj", "").SetI(7).data, false, "'_new ktestobj ' failed", 0 },
        { "unknown id skipped", Kob(Kob().Raw(head)).U32(K_FOURCC('Z', 'Z', 'Z', 'Z')).U16(3).Raw("abc").SetI(7).data,
          true, nullptr, 7 },
        { "longer block", Kob(Kob().Raw(head)).U32(K_FOURCC('S', 'E', 'T', 'I')).U16(6).U32(8).U16(0).data, true,
          nullptr, 8 },
        { "trailing bytes", Kob(Kob().Raw(head)).SetI(7).Raw("ab\x01").data, true, nullptr, 7 },
    };
    for (const Case& c : cases) {
        // Reset before each case so a value left by an earlier case can't pass the check.
        this->target->i = 0;
        this->kernel.log.Clear();
        EXPECT_EQ(c.ok, this->RunBytes(c.bytes)) << c.name;
        if (c.message) {
            EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.name << ": " << this->kernel.log.GetText();
        }
        EXPECT_EQ(c.value, this->target->i) << c.name;
    }
    // The "unknown class" case must not have left a child named x below /t.
    EXPECT_EQ(nullptr, this->kernel->Lookup("/t/x"));
}

TEST_F(BinScriptTest, MissingFile)
{
    kString result;
    EXPECT_FALSE(this->bin->RunScript(this->Path("none.kob").c_str(), result));
    EXPECT_TRUE(this->kernel.log.Contains("kBinScriptServer::RunScript(): could not open file"));
    EXPECT_EQ(nullptr, this->bin->WriteBegin(this->Path("no/dir.kob").c_str(), this->target));
    EXPECT_TRUE(this->kernel.log.Contains("kBinScriptServer::WriteBegin(): failed to open file"));
}

TEST_F(BinScriptTest, BrokenFileLoadsNothing)
{
    // The block after _new is cut. Even though SetI and _new come before the cut, Load returns
    // nothing and leaves no object named after the file.
    const std::string bytes =
        Kob().Header().SetI(7).New("ktestobj", "child").U32(K_FOURCC('S', 'E', 'T', 'I')).U16(4).data;
    this->dir.Write("broken.kob", bytes);
    EXPECT_EQ(nullptr, this->kernel->Load(this->Path("broken.kob").c_str()));
    EXPECT_EQ(nullptr, this->kernel->Lookup("/broken"));
    EXPECT_TRUE(this->kernel.log.Contains("Could not load object"));
}

TEST_F(BinScriptTest, RoundTripGivesTheSameTree)
{
    this->Run(kScriptTestTree);
    this->Run("/sys/servers/persist.setsaverclass kbinscriptserver");
    EXPECT_EQ("true", this->Run("/scene.saveas " + this->Path("tree.kob")));
    this->Run("/sys/servers/persist.setsaverclass ktclserver");
    // Loads the KOB0 file while the saver class is Tcl again, and names the loaded root after the
    // file.
    EXPECT_EQ("/tree", this->Run("get " + this->Path("tree.kob")));
    // The loader was made on demand below the persistence server.
    EXPECT_EQ("kbinscriptserver", this->Run("/sys/servers/persist/kbinscriptserver.getclass"));
    EXPECT_EQ("true", this->Run("/tree.saveas " + this->Path("tree.k2")));
    // KOB0 has no null string: it comes back empty.
    std::string golden = Golden("tree.k2");
    const std::string nullText = ".sets \":null:\"";
    // The null string of the second ktestobj comes back empty, so the golden text is edited to
    // match before the comparison.
    golden.replace(golden.find(nullText), nullText.size(), ".sets \"\"");
    EXPECT_EQ(golden, this->dir.Read("tree.k2"));
    // Trigger still returns true, so loading did not run the exit inside the bracketed name.
    EXPECT_TRUE(this->tcl->Trigger());
}

TEST_F(BinScriptTest, OverlongStringFailsTheSave)
{
    this->Run("/sys/servers/persist.setsaverclass kbinscriptserver");
    EXPECT_EQ("true", this->Run("/t.saveas " + this->Path("t.kob")));
    const std::string before = this->dir.Read("t.kob");
    // The string is too long for the binary format, so the second save must fail.
    this->target->s = std::string(40000, 'x').c_str();
    this->kernel.log.Clear();
    this->Run("/t.saveas " + this->Path("t.kob"));
    EXPECT_TRUE(this->kernel.log.Contains("too long for a KOB0 file"));
    EXPECT_TRUE(this->kernel.log.Contains("could not write file"));
    // The old file is intact and no temporary file is left.
    EXPECT_EQ(before, this->dir.Read("t.kob"));
    EXPECT_EQ("", this->dir.Read("t.kob.tmp"));
}
