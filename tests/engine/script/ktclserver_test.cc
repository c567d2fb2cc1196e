/*
 * Tests kTclServer, which runs Tcl and hands words Tcl does not know to the engine as
 * "path.command args" calls, resolved against the working object at each call. The cases cover
 * dispatch and its error texts, argument conversion in both directions, the tree commands, puts,
 * exit, script files with line numbers, Latin-1 text, and the writer that saves objects as Tcl
 * text. TclSaveTest builds kScriptTestTree and compares saved files with golden files, reloads and
 * clones.
 */
#include "kscriptfixture.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class TclServerTest : public kScriptFixture
{
protected:
    TclServerTest()
    {
        // /a is a ktestobj with two plain kroot children, and /a/b is left as the working object,
        // so bare words and paths starting with "." or ".." begin there.
        this->Run("new ktestobj /a; new kroot /a/b; new kroot /a/x; sel /a/b");
    }
};

} // namespace

TEST_F(TclServerTest, DispatchesEngineCommands)
{
    struct Case
    {
        const char* script;
        bool ok;
        const char* result;
    };
    // A bare word runs on the working object just as ".word" does. ".." and "/a." have a path but
    // no command. setname with no argument or with two fails conversion.
    const Case cases[] = {
        { ".getname", true, "b" },
        { "getname", true, "b" },
        { "../x.getname", true, "x" },
        { "./../x.getname", true, "x" },
        { "/a.getclass", true, "ktestobj" },
        { "/a/b.getfullname", true, "/a/b" },
        { "/nosuch.getname", false, "Object '/nosuch' does not exist." },
        { "bogus", false, "unknown command 'bogus'" },
        { "bogus 1 2", false, "unknown command 'bogus'" },
        { ".nosuch", false, "Object '/a/b' doesn't accept command 'nosuch'" },
        { "..", false, "No command." },
        { "/a.", false, "No command." },
        { ".setname", false, "Broken input args, object '/a/b', command 'setname'" },
        { ".setname a b", false, "Broken input args, object '/a/b', command 'setname'" },
    };
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_EQ(c.result, this->Run(c.script)) << c.script;
        } else {
            EXPECT_EQ(c.result, this->RunFails(c.script)) << c.script;
        }
    }
    // The time server's command is reachable by path and returns a number.
    double t = -1.0;
    EXPECT_EQ(1, sscanf(this->Run("/sys/servers/time.gettime").c_str(), "%lf", &t));
    // Errors naming an object also go to the log; the unknown-word one does not.
    EXPECT_TRUE(this->kernel.log.Contains("*** Object '/a/b' doesn't accept command 'nosuch'\n"));
    EXPECT_FALSE(this->kernel.log.Contains("*** unknown command"));
}

TEST_F(TclServerTest, KnownWordsResolveOnEveryCall)
{
    // Once a word has run, Tcl finds it directly; it must still find its
    // object and command anew each time.
    EXPECT_EQ("b", this->Run(".getname"));
    EXPECT_EQ("x", this->Run("sel /a/x; .getname"));
    // /a is a ktestobj and has geti, while /a/b is a kroot and has not, so the same word succeeds
    // or fails depending on the working object at that call.
    EXPECT_EQ("0", this->Run("sel /a; geti"));
    EXPECT_EQ("unknown command 'geti'", this->RunFails("sel /a/b; geti"));
    this->Run("new ktestobj /w; /w.seti 5");
    EXPECT_EQ("5", this->Run("/w.geti"));
    this->Run("delete /w");
    EXPECT_EQ("Object '/w' does not exist.", this->RunFails("/w.geti"));
    this->Run("new kroot /w");
    // /w was deleted and made again as a kroot, so the call must see the new object's class.
    EXPECT_EQ("Object '/w' doesn't accept command 'geti'", this->RunFails("/w.geti"));
    EXPECT_EQ("Broken input args, object '/a', command 'seti'", this->RunFails("/a.seti 1 2"));
    EXPECT_EQ("", this->Run("/a.seti 2"));
    // Tcl's own commands are never shadowed.
    EXPECT_EQ("3", this->Run("set v 3"));
}

TEST_F(TclServerTest, ConvertsInputArguments)
{
    struct Case
    {
        const char* set;
        const char* get;
        const char* expected; // null: the conversion must fail
    };
    // Booleans accept yes, off and 1; ints accept hex but not 1.5; seto ../x resolves from /a/b to
    // /a/x. A null expected value marks a conversion that must fail.
    const Case cases[] = {
        { "/a.setb yes", "/a.getb", "true" },
        { "/a.setb off", "/a.getb", "false" },
        { "/a.setb 1", "/a.getb", "true" },
        { "/a.setb maybe", nullptr, nullptr },
        { "/a.seti -12", "/a.geti", "-12" },
        { "/a.seti 0x10", "/a.geti", "16" },
        { "/a.seti 1.5", nullptr, nullptr },
        { "/a.setf 2", "/a.getf", "2.0" },
        { "/a.setf abc", nullptr, nullptr },
        { "/a.sets :null:", "/a.gets", ":null:" },
        { "/a.sets {two words}", "/a.gets", "two words" },
        { "/a.seto null", "/a.geto", "null" },
        { "/a.seto /a/x", "/a.geto", "/a/x" },
        { "/a.seto ../x", "/a.geto", "/a/x" },
        { "/a.seto /nosuch", nullptr, nullptr },
        { "/a.takelist {1 2}", nullptr, nullptr },
        { "/a.seti", nullptr, nullptr },
        { "/a.seti 1 2", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        if (c.expected) {
            this->Run(c.set);
            EXPECT_EQ(c.expected, this->Run(c.get)) << c.set;
        } else {
            // find returning 0 means the result begins with "Broken input args".
            EXPECT_EQ(0u, this->RunFails(c.set).find("Broken input args")) << c.set;
        }
    }
    EXPECT_TRUE(this->kernel.log.Contains("could not lookup '/nosuch' as object!\n"));
    EXPECT_TRUE(this->kernel.log.Contains("List values aren't acceptable in arguments."));
    // A null string arrives as null.
    this->Run("/a.sets :null:");
    kTestObj* a = static_cast<kTestObj*>(this->kernel->Lookup("/a"));
    EXPECT_TRUE(a->sIsNull);
}

TEST_F(TclServerTest, PutsOutputArguments)
{
    EXPECT_EQ("", this->Run("/a.seti 3"));
    // Several outputs come back as one Tcl list, so llength counts 4.
    EXPECT_EQ("1.0 2.0 3.0 4.0", this->Run("/a.getf4"));
    EXPECT_EQ("4", this->Run("llength [/a.getf4]"));
    EXPECT_EQ("1 {two words} {true null}", this->Run("/a.getlist"));
    // A float becomes a Tcl double.
    this->Run("/a.setf 0.1");
    // 0.1f widened to a double shows the float's own digits rather than 0.1.
    EXPECT_EQ("0.10000000149011612", this->Run("/a.getf"));
    // Results feed Tcl like any other value.
    EXPECT_EQ("/a/b", this->Run("set o [/a.find b]; $o.getfullname"));
    EXPECT_EQ("b x", this->Run("set l {}; foreach c [/a.getchildren] { lappend l [$c.getname] }; set l"));
}

TEST_F(TclServerTest, TreeCommands)
{
    EXPECT_EQ("/a/b", this->Run("psel"));
    EXPECT_EQ("/a/b/n", this->Run("new kroot n"));
    EXPECT_EQ("/a/b/n", this->Run("sel n"));
    EXPECT_EQ("/a/b", this->Run("sel .."));
    EXPECT_EQ("1", this->Run("exists n"));
    EXPECT_EQ("0", this->Run("exists m"));
    // dir puts a space after every child name, the last one included.
    EXPECT_EQ("b x ", this->Run("sel /a; dir"));
    EXPECT_EQ("", this->Run("delete /a/b/n"));
    EXPECT_EQ("0", this->Run("exists /a/b/n"));

    struct Case
    {
        const char* script;
        const char* error;
    };
    const Case errors[] = {
        { "new kroot", "Syntax is 'name = new class name'" },
        { "new nosuchclass z", "" },
        { "delete", "Syntax is 'delete name'" },
        { "delete /zz", "Object '/zz' does not exist." },
        { "sel", "Syntax is 'name = sel name'" },
        { "sel /zz", "Object '/zz' does not exist." },
        { "psel x", "Syntax is 'name = psel'" },
        { "get", "Syntax is 'name = get filename'" },
        { "exists", "Syntax is 'exists name'" },
        { "dir x", "Syntax is 'dir'" },
        { "exit now", "Syntax is 'exit'" },
    };
    for (const Case& c : errors) {
        EXPECT_EQ(c.error, this->RunFails(c.script)) << c.script;
    }
}

TEST_F(TclServerTest, DeleteSparesRootAndServer)
{
    // "/a/.." resolves to the root and is refused just like "/".
    for (const char* path : { "/", "/sys", "/sys/servers", "/sys/servers/script", "/a/.." }) {
        const std::string err = this->RunFails(std::string("delete ") + path);
        EXPECT_NE(std::string::npos, err.find("cannot be deleted")) << path;
    }
    EXPECT_EQ(this->tcl, this->kernel->Lookup("/sys/servers/script"));
    EXPECT_NE(nullptr, this->kernel->Lookup("/a/b"));
}

TEST_F(TclServerTest, PutsPrintsPlainText)
{
    this->kernel.log.Clear();
    EXPECT_EQ("abc", this->Run("puts -nonewline abc"));
    // "%" and "%s %d" appear exactly as written. A bare puts succeeds and logs nothing, as the
    // final text shows.
    this->Run("puts 100%");
    this->Run("puts stdout {%s %d}");
    this->Run("puts");
    EXPECT_EQ("abc100%\n%s %d\n", this->kernel.log.GetText());
}

TEST_F(TclServerTest, ExitEndsOneTrigger)
{
    EXPECT_TRUE(this->tcl->Trigger());
    this->Run("exit");
    // exit makes only the next Trigger return false; the one after returns true again.
    EXPECT_FALSE(this->tcl->Trigger());
    EXPECT_TRUE(this->tcl->Trigger());
}

TEST_F(TclServerTest, Prompt)
{
    // The prompt is the working object's path followed by "> ".
    EXPECT_STREQ("/a/b> ", this->tcl->Prompt().Get());
}

TEST_F(TclServerTest, ScriptErrors)
{
    this->kernel.log.Clear();
    // Words Tcl does not know go to the engine, also inside procedures.
    EXPECT_EQ("unknown command 'nosuchproc'", this->RunFails("proc f {} { nosuchproc }; f"));
    EXPECT_TRUE(this->kernel.log.Contains("*** Tcl error 'unknown command 'nosuchproc''\n"));
    EXPECT_EQ("wrong # args: should be \"set varName ?newValue?\"", this->RunFails("set"));
    // A "return" at the top ends a script normally.
    EXPECT_EQ("7", this->Run("return 7; error never"));
    // With fail-on-error on, as the fixture leaves it, a Tcl error ends the process.
    EXPECT_DEATH(this->Run("error boom"), "\\*\\*\\* Tcl error 'boom'");
}

TEST_F(TclServerTest, TextsCrossTheBoundaryAsLatin1)
{
    // e-acute is one Latin-1 byte in the engine and one character in Tcl.
    EXPECT_EQ("3", this->Run("string length \"\xe9t\xe9\""));
    this->Run("/a.sets \"\xe9t\xe9\"");
    kTestObj* a = static_cast<kTestObj*>(this->kernel->Lookup("/a"));
    EXPECT_STREQ("\xe9t\xe9", a->s.Get());
    EXPECT_EQ("\xe9t\xe9", this->Run("/a.gets"));
    EXPECT_EQ("\xe9", this->Run("format %c 233"));
    // Characters beyond Latin-1 come back as "?".
    EXPECT_EQ("?", this->Run("format %c 8364"));
    // A name made of such a byte works both in a path and as getname's result.
    EXPECT_EQ("/a/b/\xe4", this->Run("new kroot \xe4"));
    EXPECT_EQ("\xe4", this->Run("/a/b/\xe4.getname"));
}

TEST_F(TclServerTest, RunScriptFiles)
{
    // return ends the file, so the error line after it never runs and the result is 42.
    this->dir.Write("ok.tcl", "set x 1\nreturn [expr {$x + 41}]\nerror unreachable\n");
    kString result;
    EXPECT_TRUE(this->tcl->RunScript(this->Path("ok.tcl").c_str(), result));
    EXPECT_STREQ("42", result.Get());

    this->dir.Write("latin1.tcl", "/a.sets \"\xfc\"\n");
    EXPECT_TRUE(this->tcl->RunScript(this->Path("latin1.tcl").c_str(), result));
    EXPECT_STREQ("\xfc", static_cast<kTestObj*>(this->kernel->Lookup("/a"))->s.Get());

    this->dir.Write("bad.tcl", "set a 1\n\nerror \"broken here\"\n");
    this->tcl->SetFailOnError(false);
    this->kernel.log.Clear();
    EXPECT_FALSE(this->tcl->RunScript(this->Path("bad.tcl").c_str(), result));
    EXPECT_STREQ("broken here", result.Get());
    const std::string expected =
        "*** Tcl error 'broken here' in file " + this->Path("bad.tcl") + " line 3.\n";
    EXPECT_TRUE(this->kernel.log.Contains(expected.c_str())) << this->kernel.log.GetText();
    const std::string trace = this->Run("set ::errorInfo");
    EXPECT_NE(std::string::npos, trace.find("(file \"" + this->Path("bad.tcl") + "\" line 3)"))
        << trace;
    this->tcl->SetFailOnError(true);

    // With fail-on-error back on, the same file ends the process, and so does a missing file.
    EXPECT_DEATH(this->tcl->RunScript(this->Path("bad.tcl").c_str(), result),
                 "Tcl error 'broken here' in file");
    EXPECT_DEATH(this->tcl->RunScript(this->Path("missing.tcl").c_str(), result),
                 "Tcl_Eval\\(\\): could not open tcl script");
}

TEST_F(TclServerTest, WriterBalancesObjects)
{
    kRoot* a = this->kernel->Lookup("/a");
    kRoot* b = this->kernel->Lookup("/a/b");
    kFile* file = this->tcl->WriteBegin(this->Path("w.k2").c_str(), a);
    ASSERT_NE(nullptr, file);
    EXPECT_TRUE(this->tcl->WriteBeginNewObject(file, b, a));
    // Beginning a new object without WriteEndObject makes WriteEnd fail, yet the file is still
    // written with the Eof trailer. Commands inside an object are indented by a tab.
    EXPECT_FALSE(this->tcl->WriteEnd(file));
    EXPECT_EQ("# ---\n# $parser:ktclserver$ $class:ktestobj$\n# ---\n"
              "new kroot b\n\tsel b\n# ---\n# Eof\n",
              this->dir.Read("w.k2"));

    file = this->tcl->WriteBegin(this->Path("w2.k2").c_str(), a);
    ASSERT_NE(nullptr, file);
    // A selected object closed with WriteEndObject balances, and the closing "sel .." is not
    // indented.
    EXPECT_TRUE(this->tcl->WriteBeginSelObject(file, b, a));
    EXPECT_TRUE(this->tcl->WriteEndObject(file, b, a));
    EXPECT_TRUE(this->tcl->WriteEnd(file));
    EXPECT_EQ("# ---\n# $parser:ktclserver$ $class:ktestobj$\n# ---\n"
              "\tsel b\nsel ..\n# ---\n# Eof\n",
              this->dir.Read("w2.k2"));

    EXPECT_EQ(nullptr, this->tcl->WriteBegin(this->Path("nosuchdir/x.k2").c_str(), a));
    EXPECT_TRUE(this->kernel.log.Contains("kTclServer::WriteBegin(): failed to open file"));
}

//------------------------------------------------------------------------------
namespace
{


class TclSaveTest : public kScriptFixture
{
protected:
    TclSaveTest()
    {
        // Builds the tree below the root, giving /scene.
        this->Run(kScriptTestTree);
    }

    /// Saves an object as Tcl text and returns the file's text.
    std::string SaveText(const std::string& objPath, const std::string& file)
    {
        EXPECT_EQ("true", this->Run(objPath + ".saveas " + this->Path(file)));
        return this->dir.Read(file);
    }
};

} // namespace

TEST_F(TclSaveTest, SavesTheGoldenText)
{
    EXPECT_EQ(Golden("tree.k2"), this->SaveText("/scene", "tree.k2"));
    // Nothing is left behind but the file itself.
    EXPECT_EQ("", this->dir.Read("tree.k2.tmp"));
}

TEST_F(TclSaveTest, ReloadsAndClonesTheSameTree)
{
    const std::string saved = this->SaveText("/scene", "tree.k2");
    // get names the loaded root after the file, /tree, and saving it again gives the same text.
    EXPECT_EQ("/tree", this->Run("get " + this->Path("tree.k2")));
    EXPECT_EQ(saved, this->SaveText("/tree", "again.k2"));

    // clone puts the copy beside /scene and leaves the working object at the root.
    EXPECT_EQ("/copy", this->Run("/scene.clone copy"));
    EXPECT_EQ("/", this->Run("psel"));
    EXPECT_EQ(saved, this->SaveText("/copy", "clone.k2"));
    EXPECT_EQ("ktestobj", this->Run("/copy/group/a\\[exit\\].getclass"));
    EXPECT_EQ("kenv", this->Run("/copy/group/speed.getclass"));
}

TEST_F(TclSaveTest, NamesNeverRunAsCode)
{
    const std::string saved = this->SaveText("/scene", "tree.k2");
    // The bracketed name is written quoted with escaped brackets. After loading, Trigger still
    // returns true and ::hacked does not exist, so neither name ran as code.
    EXPECT_NE(std::string::npos, saved.find("new ktestobj \"a\\[exit\\]\"\n"));
    this->Run("get " + this->Path("tree.k2"));
    EXPECT_TRUE(this->tcl->Trigger()) << "exit ran while loading";
    EXPECT_EQ("0", this->Run("info exists ::hacked"));
    EXPECT_NE(nullptr, this->kernel->Lookup("/tree/group/a[exit]"));
    EXPECT_NE(nullptr, this->kernel->Lookup("/tree/group/b $c [set ::hacked 1]"));
    kTestObj* a = static_cast<kTestObj*>(this->kernel->Lookup("/tree"));
    EXPECT_STREQ("hello \"world\" [x] $y \\z {", a->s.Get());
    EXPECT_TRUE(static_cast<kTestObj*>(this->kernel->Lookup("/tree/group/a[exit]"))->sIsNull);
}

TEST_F(TclSaveTest, LatinNamesAndTextsRoundTrip)
{
    this->Run("new ktestobj /l; /l.sets \"gr\xfc\xdf\"; new kroot /l/\xe9t\xe9");
    const std::string saved = this->SaveText("/l", "latin.k2");
    EXPECT_NE(std::string::npos, saved.find(".sets \"gr\xfc\xdf\"\n"));
    this->Run("get " + this->Path("latin.k2"));
    EXPECT_STREQ("gr\xfc\xdf", static_cast<kTestObj*>(this->kernel->Lookup("/latin"))->s.Get());
    EXPECT_NE(nullptr, this->kernel->Lookup("/latin/\xe9t\xe9"));
}

TEST_F(TclSaveTest, FloatsUseAPointInEveryLocale)
{
    // Formatting must not follow LC_NUMERIC, whatever locale is installed.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // Uses the first of these locales that is installed; "C" always exists, so the loop always
    // ends with a valid locale.
    for (const char* name : { "de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C" }) {
        if (setlocale(LC_NUMERIC, name)) {
            break;
        }
    }
    const std::string text = this->SaveText("/scene", "locale.k2");
    // Restored right after saving and before the check, so later tests see the old locale.
    setlocale(LC_NUMERIC, saved.c_str());
    // 1.5 is written with six decimals and a point, whatever separator the locale uses.
    EXPECT_NE(std::string::npos, text.find(".setf 1.500000\n"));
}

TEST_F(TclSaveTest, SaveLevelKeepsOnlyTheStructure)
{
    // The level-1 output is compared with its own golden file, and the level is set back to 0
    // afterwards.
    this->Run("/sys/servers/persist.setsavelevel 1");
    EXPECT_EQ(Golden("tree-level1.k2"), this->SaveText("/scene", "level1.k2"));
    this->Run("/sys/servers/persist.setsavelevel 0");
}
