/*
 * Runs the persist server together with a Tcl script server created at /sys/servers/script. The
 * tests cover reading $key:value$ tags from an object file's header, and loading files and folders
 * beneath the working object. They also cover refusing bad headers, saving an object's state and
 * its children as nested "sel" blocks, cloning subtrees, and changing the saver class and save
 * level. The fixture mutes the log, registers the script classes, and keeps the Tcl server and the
 * persist server singleton. Run executes script text and returns its result, and WriteObjectFile
 * frames a header and body the way saved files look.
 */
#include "kernel/kclassmodule.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class PersistServerTest : public ::testing::Test
{
protected:
    // The script classes are added before New is asked for a ktclserver by its class name.
    PersistServerTest()
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kScriptClasses);
        this->tcl = static_cast<kTclServer*>(this->kernel->New("ktclserver", "/sys/servers/script"));
        this->ps = kPersistServer::Instance();
    }

    // A failed script marks the test as failed with the script text, but the result is still
    // returned.
    std::string Run(const std::string& script)
    {
        kString result;
        EXPECT_TRUE(this->tcl->Run(script.c_str(), result)) << script;
        return result.Get();
    }

    // Joins the relative path onto the test's temporary directory.
    std::string Path(const std::string& rel) const
    {
        return this->dir / rel;
    }

    /// A Tcl object file with the given header line and body.
    void WriteObjectFile(const std::string& rel, const std::string& tags, const std::string& body = "")
    {
        // The layout is: separator, tag line, separator, body, separator, Eof line. This is the
        // same shape the save tests expect.
        this->dir.Write(rel, "# ---\n# " + tags + "\n# ---\n" + body + "# ---\n# Eof\n");
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kTclServer* tcl = nullptr;
    kPersistServer* ps = nullptr;
};

} // namespace

TEST_F(PersistServerTest, ReadsHeaderTags)
{
    // A null value means ReadTag must return false, and an empty value means it must return true
    // without the text being compared. A message, if given, must appear in the log.
    struct Case
    {
        const char* name;
        std::string text;
        const char* tag;
        const char* value; // null: no value
        const char* message;
    };
    // "beyond 256" starts the 13-byte tag at offset 250, so it ends at 263, past the first 256
    // bytes, and is not found. "other key skipped" shows that a non-matching $key:value$ pair is
    // passed over.
    const Case cases[] = {
        { "both", "# $parser:ktclserver$ $class:kroot$\n", "class", "kroot", nullptr },
        { "first", "# $parser:ktclserver$ $class:kroot$\n", "parser", "ktclserver", nullptr },
        { "other key skipped", "$foo:bar$ $class:kenv$", "class", "kenv", nullptr },
        { "missing", "$parser:ktclserver$", "class", nullptr, nullptr },
        { "unclosed", "$parser:ktclserver", "parser", nullptr, "outside first 256 bytes" },
        { "no colon", "$parser$ $class:kroot$", "class", nullptr, "definition in object file broken" },
        { "beyond 256", std::string(250, ' ') + "$class:kroot$", "class", nullptr, "outside first 256" },
        { "long value cut", "$class:" + std::string(200, 'k') + "$", "class", "", nullptr },
    };
    for (const Case& c : cases) {
        this->dir.Write("tags", c.text);
        this->kernel.log.Clear();
        kString value;
        const bool found = this->ps->ReadTag(this->Path("tags").c_str(), c.tag, value);
        EXPECT_EQ(nullptr != c.value, found) << c.name;
        if (c.value && *c.value) {
            EXPECT_STREQ(c.value, value.Get()) << c.name;
        }
        if (c.message) {
            EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.name;
        }
    }
    // A 200-character value is still found, but it comes back cut to 127 characters instead of
    // failing.
    kString value;
    this->dir.Write("tags", "$class:" + std::string(200, 'k') + "$");
    ASSERT_TRUE(this->ps->ReadTag(this->Path("tags").c_str(), "class", value));
    EXPECT_EQ(127, value.Length());
    // A missing file simply yields false.
    EXPECT_FALSE(this->ps->ReadTag(this->Path("nofile").c_str(), "class", value));
}

TEST_F(PersistServerTest, LoadsBelowTheWorkingObject)
{
    // The file's body ".seti 4" is run on the loaded object.
    this->WriteObjectFile("level1.k2", "$parser:ktclserver$ $class:kenv$", ".seti 4\n");
    this->Run("new kroot /w; sel /w");
    // The object is created under the current working object (/w) and named after the file without
    // its .k2 ending.
    kRoot* obj = this->kernel->Load(this->Path("level1.k2").c_str());
    ASSERT_NE(nullptr, obj);
    EXPECT_EQ("/w/level1", std::string(obj->GetFullName().Get()));
    EXPECT_EQ(4, static_cast<kEnv*>(obj)->GetI());
    // The working object is back where it was.
    EXPECT_EQ(this->kernel->Lookup("/w"), this->kernel->GetCwd());
    // An explicit name wins over the file's.
    kRoot* other = this->ps->LoadObject(this->Path("level1.k2").c_str(), "other");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ("/w/other", std::string(other->GetFullName().Get()));

    // A second load with the same name would replace /w/level1, so it aborts with the path in the
    // message.
    EXPECT_DEATH(this->kernel->Load(this->Path("level1.k2").c_str()),
                 "trying to overwrite existing object '/w/level1'");
}

TEST_F(PersistServerTest, LoadsAFolderThroughItsMainFile)
{
    // A folder is loaded through its _main.k2. The object takes the folder's name, and the body's
    // "new kenv light" lands beneath it.
    this->WriteObjectFile("scene/_main.k2", "$parser:ktclserver$ $class:kroot$", "new kenv light\n");
    kRoot* obj = this->kernel->Load(this->Path("scene").c_str());
    ASSERT_NE(nullptr, obj);
    EXPECT_STREQ("scene", obj->GetName());
    EXPECT_NE(nullptr, this->kernel->Lookup("/scene/light"));
}

TEST_F(PersistServerTest, BadFilesLoadNothing)
{
    struct Case
    {
        const char* name;
        const char* tags;
        const char* message;
    };
    // "timeserver" names a real class that is not a script server. "baseserver" names the script
    // server base class, which passes that check but then fails to load.
    const Case cases[] = {
        { "notags", "nothing here", "Could not load object" },
        { "timeserver", "$parser:ktimeserver$ $class:kroot$", "'ktimeserver' is no script server class" },
        { "nosuchparser", "$parser:knosuch$ $class:kroot$", "'knosuch' is no script server class" },
        { "nosuchclass", "$parser:ktclserver$ $class:knosuch$", "names the unknown class 'knosuch'" },
        { "baseserver", "$parser:kscriptserver$ $class:kroot$", "failed to load" },
    };
    for (const Case& c : cases) {
        const std::string file = std::string(c.name) + ".k2";
        this->WriteObjectFile(file, c.tags, "new kroot child\n");
        this->kernel.log.Clear();
        // Each failure logs both its own reason and the general "Could not load object" line, and
        // no object named after the file is left behind.
        EXPECT_EQ(nullptr, this->kernel->Load(this->Path(file).c_str())) << c.name;
        EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.name << ": " << this->kernel.log.GetText();
        EXPECT_TRUE(this->kernel.log.Contains("Could not load object")) << c.name;
        EXPECT_EQ(nullptr, this->kernel->Lookup((std::string("/") + c.name).c_str())) << c.name;
    }
    EXPECT_EQ(nullptr, this->kernel->Load(this->Path("missing.k2").c_str()));
    // "get" reports the failure as a script error.
    this->tcl->SetFailOnError(false);
    kString result;
    EXPECT_FALSE(this->tcl->Run(("get " + this->Path("missing.k2")).c_str(), result));
    EXPECT_EQ("Could not load object '" + this->Path("missing.k2") + "'", std::string(result.Get()));
}

TEST_F(PersistServerTest, SavesChildrenInBlocks)
{
    this->Run("new kenv /a; /a.seti 1; new kenv /a/b; /a/b.sets x; new kroot /a/c");
    // Own state is written first, then each child as "new <class> <name>", a tab-indented "sel" of
    // it with its own state, and "sel ..". Children of children nest the same way.
    EXPECT_EQ("true", this->Run("/a.saveas " + this->Path("a.k2")));
    EXPECT_EQ("# ---\n# $parser:ktclserver$ $class:kenv$\n# ---\n"
              ".seti 1\n"
              "new kenv b\n\tsel b\n\t.sets \"x\"\nsel ..\n"
              "new kroot c\n\tsel c\nsel ..\n"
              "# ---\n# Eof\n",
              this->dir.Read("a.k2"));
    // Children first when the object asks for it.
    this->kernel->Lookup("/a")->SetSaveModeFlags(kRoot::SaveChildrenFirst);
    this->Run("/a.saveas " + this->Path("first.k2"));
    EXPECT_EQ(0u, this->dir.Read("first.k2").find("# ---\n# $parser:ktclserver$ $class:kenv$\n# ---\nnew kenv b\n"));
    EXPECT_NE(std::string::npos, this->dir.Read("first.k2").find("sel ..\n.seti 1\n# ---\n"));
    this->kernel->Lookup("/a")->SetSaveModeFlags(kRoot::SaveNoChildren);
    this->Run("/a.saveas " + this->Path("none.k2"));
    EXPECT_EQ(std::string::npos, this->dir.Read("none.k2").find("new"));

    // Saving over an existing file replaces it.
    this->Run("/a.seti 2; /a.saveas " + this->Path("a.k2"));
    EXPECT_NE(std::string::npos, this->dir.Read("a.k2").find(".seti 2\n"));
    // No temporary file is left next to the replaced one.
    EXPECT_EQ("", this->dir.Read("a.k2.tmp"));

    // A path in a directory that does not exist aborts in BeginObject().
    EXPECT_DEATH(this->Run("/a.saveas " + this->Path("no/such/dir/a.k2")), "BeginObject\\(\\) failed");
}

TEST_F(PersistServerTest, ClonesASubtree)
{
    this->Run("new kenv /a; /a.setf 0.5; new kenv /a/b; /a/b.sets inner; new kroot /a/b/deep");
    // The clone is created under the working object (the root here) and copies the class, the
    // values and the whole subtree, including /a/b/deep. Its full name is returned, and the
    // working object is unchanged.
    EXPECT_EQ("/c", this->Run("/a.clone c"));
    EXPECT_EQ("/", this->Run("psel"));
    EXPECT_EQ("kenv", this->Run("/c.getclass"));
    EXPECT_EQ("0.5", this->Run("/c.getf"));
    EXPECT_EQ("inner", this->Run("/c/b.gets"));
    EXPECT_EQ("kroot", this->Run("/c/b/deep.getclass"));
    EXPECT_EQ("/c/b", this->Run("/c.getchildren"));
    // The source is untouched.
    EXPECT_EQ("/a/b", this->Run("/a.getchildren"));

    // Cloning relative to another working object.
    this->Run("new kroot /elsewhere; sel /elsewhere");
    // The new name is resolved against the working object, not the source.
    EXPECT_EQ("/elsewhere/d", this->Run("/a.clone d"));
    EXPECT_EQ("/elsewhere", this->Run("psel"));
}

TEST_F(PersistServerTest, CloneRefusesToOverwriteOrRecurse)
{
    this->Run("new kenv /a; new kenv /a/b; new kroot /taken");
    // Cloning onto an existing object aborts. So does cloning from a working object at or inside
    // the source, whether /a/b or /a itself.
    EXPECT_DEATH(this->Run("/a.clone taken"), "Clone\\(\\): BeginObject\\(\\) failed");
    EXPECT_DEATH(this->Run("sel /a/b; /a.clone inside"), "Clone\\(\\): BeginObject\\(\\) failed");
    EXPECT_DEATH(this->Run("sel /a; /a.clone inside"), "Clone\\(\\): BeginObject\\(\\) failed");
}

TEST_F(PersistServerTest, SaverClassAndLevel)
{
    EXPECT_EQ("ktclserver", this->Run("/sys/servers/persist.getsaverclass"));
    // The saver becomes a child of the persist server, named after its class.
    this->Run("/sys/servers/persist.setsaverclass kbinscriptserver");
    EXPECT_EQ("kbinscriptserver", this->Run("/sys/servers/persist.getsaverclass"));
    EXPECT_EQ("kbinscriptserver", this->Run("/sys/servers/persist/kbinscriptserver.getclass"));
    // A class that is no script server leaves the saver alone.
    this->Run("/sys/servers/persist.setsaverclass ktimeserver");
    EXPECT_TRUE(this->kernel.log.Contains("'ktimeserver' is no script server class"));
    EXPECT_EQ("kbinscriptserver", this->Run("/sys/servers/persist.getsaverclass"));
    this->Run("/sys/servers/persist.setsaverclass ktclserver");
    EXPECT_EQ("ktclserver", this->Run("/sys/servers/persist.getsaverclass"));

    EXPECT_EQ("0", this->Run("/sys/servers/persist.getsavelevel"));
    this->Run("/sys/servers/persist.setsavelevel 1");
    EXPECT_EQ(1, this->ps->GetSaveLevel());
    this->Run("new kenv /a; /a.seti 1; new kenv /a/b; /a/b.seti 2");
    // At level 1 the kenv values (".seti 1" and ".seti 2") are left out, while the child's
    // "new"/"sel" block is still written.
    this->Run("/a.saveas " + this->Path("level.k2"));
    EXPECT_EQ("# ---\n# $parser:ktclserver$ $class:kenv$\n# ---\n"
              "new kenv b\n\tsel b\nsel ..\n# ---\n# Eof\n",
              this->dir.Read("level.k2"));
    // An empty class name aborts.
    EXPECT_DEATH(this->ps->SetSaverClass(""), "");
}

TEST_F(PersistServerTest, UnknownSaveCommandIsFatal)
{
    kRoot* a = this->kernel->New("kroot", "/a");
    // A FourCC the persist server has no save command for aborts. The message prints the four
    // characters in the reverse of their K_FOURCC order.
    EXPECT_DEATH(this->ps->GetCmd(a, K_FOURCC('N', 'O', 'P', 'E')),
                 "unknown command 'EPON' for object '/a'");
}

TEST_F(PersistServerTest, SaveThatCannotBePutInPlaceFails)
{
    this->Run("new kenv /a; /a.seti 1");
    // A folder in the way lets the temporary file be written but not renamed.
    this->dir.MakeDir("taken.k2");
    // The folder makes the final rename fail, so SaveAs returns false and the temporary file does
    // not remain.
    EXPECT_FALSE(this->kernel->Lookup("/a")->SaveAs(this->Path("taken.k2").c_str()));
    EXPECT_EQ("", this->dir.Read("taken.k2.tmp"));
}
