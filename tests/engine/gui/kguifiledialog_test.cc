/*
 * Tests the file dialog through a subclass that records the filename on each OnOk call; it is
 * registered as the kernel class "kguitestfiledialog" so the GUI can create it by name. The
 * fixture fills a temporary folder with matching and non-matching files, a CVS file, a folder
 * named like a .txt file, and a file outside the folder. Open sets folder, pattern, extension and
 * load or save mode, then shows the dialog; the tests drive it by clicking its children. They
 * cover the lister's filtering, loading by double click, saving with the extension added,
 * overwrite and delete questions in a message box, and refusing names that leave the folder.
 */
#include "guitestkit.h"
#include "gui/kguidirlister.h"
#include "gui/kguifiledialog.h"
#include "gui/kguiformlayout.h"
#include "gui/kguimessagebox.h"
#include "gui/kguitextentry.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "common/ktesttempdir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

/// A dialog that counts its OnOk calls and remembers the name.
class kGuiTestFileDialog : public kGuiFileDialog
{
public:
    // Returning true lets the dialog go on to request closing, as the tests expect after each
    // OnOk.
    bool OnOk() override
    {
        this->oks.push_back(this->GetFilename());
        return true;
    }

    std::vector<std::string> oks;

    static const kClassModule Module;
};

// Called by the kernel when the module is added: it names the class, sizes its instances for the
// subclass, and adds it with "kguifiledialog" as the first argument.
bool InitTestDialog(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTestFileDialog");
    cl->SetInstanceSize(sizeof(kGuiTestFileDialog));
    ks->AddClass("kguifiledialog", cl);
    return true;
}

// The module's factory for new instances of the subclass.
kRoot* NewTestDialog()
{
    return kNew(kGuiTestFileDialog);
}

const kClassModule kGuiTestFileDialog::Module = { "kguitestfiledialog", InitTestDialog,
                                                  NewTestDialog };

class kGuiFileDialogTest : public kGuiWidgetFixture
{
protected:
    kGuiFileDialogTest()
    {
        // The module must be added before any dialog is created by its class name.
        kernel->AddModule(kGuiTestFileDialog::Module);
        std::filesystem::create_directory(dir / "levels");
        // A folder named sub.txt matches *.txt, so the tests can check that folders are left out.
        std::filesystem::create_directory(dir / "levels/sub.txt");
        // c.dat fails the pattern and CVS has no extension at all.
        for (const char* name : { "a.txt", "b.txt", "c.dat", "CVS", "notes.txt" }) {
            std::ofstream(dir / ("levels/" + std::string(name))) << "x";
        }
        // A file outside the listed folder; the refusal test checks that it survives.
        std::ofstream(dir / "outside.txt") << "keep";
        // Ends with a slash, so a full path is the folder with the name appended, as in folder +
        // "level1.txt".
        this->folder = dir / "levels/";
    }

    kGuiTestFileDialog* Open(bool saveMode)
    {
        kGuiTestFileDialog* d = static_cast<kGuiTestFileDialog*>(
            gui->NewWindow("kguitestfiledialog", false));
        d->SetDirectory(this->folder.c_str());
        d->SetPattern("*.txt");
        d->SetExtension("txt");
        d->SetStripExtension(true);
        d->SetSaveMode(saveMode);
        d->SetText(kGuiFileDialog::DeleteText, "Delete");
        d->Show();
        return d;
    }

    template<class TYPE>
    TYPE* Child(kGuiClientWindow* w, const char* name)
    {
        return static_cast<TYPE*>(w->GetFormLayout()->Find(name));
    }

    void ClickOn(kGuiWidget* w)
    {
        const vector2 mid = w->GetScreenSpaceRect().Midpoint();
        Click(mid.x, mid.y);
    }

    /// The question box on top, its fade-in done.
    kGuiMessageBox* Question()
    {
        // The top window if it is a message box, otherwise null.
        kGuiWindow* top = root->GetTopWindow();
        kClass* boxClass = kernel->FindClass("kguimessagebox");
        return top && top->IsA(boxClass) ? static_cast<kGuiMessageBox*>(top) : nullptr;
    }

    /// Frames until closed windows are gone and the focus has moved on.
    void Settle()
    {
        for (int i = 0; i < 8; i++) {
            Frame();
        }
    }

    std::vector<std::string> Lines(kGuiDirLister* lister)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < lister->GetNumLines(); i++) {
            lines.push_back(lister->GetLine(i));
        }
        // Sorted so the comparisons do not depend on listing order.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    kTestTempDir dir;
    std::string folder;
};

typedef std::vector<std::string> Names;

} // namespace

TEST_F(kGuiFileDialogTest, ListerShowsTheMatchingFilesOfTheFolderOnly)
{
    kGuiTestFileDialog* d = Open(false);
    EXPECT_STREQ("Load File", d->GetTitle());
    EXPECT_EQ(nullptr, Child<kGuiTextEntry>(d, "TextEntry"));
    kGuiDirLister* lister = Child<kGuiDirLister>(d, "DirLister");
    ASSERT_NE(nullptr, lister);
    // Extensions are stripped because Open calls SetStripExtension(true).
    EXPECT_EQ((Names{ "a", "b", "notes" }), Lines(lister)) << "no folder, no CVS, no .dat";
    EXPECT_EQ(-1, lister->GetSelectionIndex());

    lister->SetStripExtension(false);
    lister->SetPattern("*");
    lister->SetIgnoreSubDirs(false);
    Frame();
    // With the pattern "*" and folders included, c.dat and the sub.txt folder show, all with
    // extensions.
    EXPECT_EQ((Names{ "a.txt", "b.txt", "c.dat", "notes.txt", "sub.txt" }), Lines(lister));
    Run(std::string(lister->GetFullName().Get()) + ".setignorefiles true");
    Frame();
    EXPECT_EQ((Names{ "sub.txt" }), Lines(lister));
    lister->SetDirectory((dir / "missing/").c_str());
    Frame();
    // A missing folder lists nothing and writes "cannot open folder" to the log.
    EXPECT_EQ(0, lister->GetNumLines());
    EXPECT_TRUE(kernel.log.Contains("cannot open folder"));
}

TEST_F(kGuiFileDialogTest, LoadingTakesTheLineDoubleClickedOrSelected)
{
    kGuiTestFileDialog* d = Open(false);
    kGuiDirLister* lister = Child<kGuiDirLister>(d, "DirLister");
    const vector2 first = lister->GetScreenSpaceRect().v0 + vector2(0.02f, 0.01f);
    // The GUI time is set for each click, so two clicks 0.1 s apart on the same line form a double
    // click.
    gui->SetTime(1.0);
    Click(first.x, first.y);
    gui->SetTime(1.1);
    Click(first.x, first.y);
    ASSERT_EQ(1u, d->oks.size());
    // The line shows the stripped name; OnOk receives it with ".txt" added back.
    EXPECT_EQ(std::string(lister->GetLine(0)) + ".txt", d->oks[0]);
    EXPECT_TRUE(d->IsCloseRequested());
}

TEST_F(kGuiFileDialogTest, SavingANewNameAddsTheExtensionAndCallsOnOk)
{
    kGuiTestFileDialog* d = Open(true);
    EXPECT_STREQ("Save File", d->GetTitle());
    kGuiTextEntry* entry = Child<kGuiTextEntry>(d, "TextEntry");
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->GetFileNameMode());
    entry->SetText("level1");
    ClickOn(Child<kGuiWidget>(d, "OkButton"));
    EXPECT_EQ(Names{ "level1.txt" }, d->oks);
    // The full path is the folder plus the name with its extension.
    EXPECT_EQ(folder + "level1.txt", d->GetFullPath().Get());
    // A name that does not exist yet needs no question.
    EXPECT_EQ(nullptr, Question());
}

TEST_F(kGuiFileDialogTest, OverwritingAsksFirstAndOnlyItsOkGoesOn)
{
    kGuiTestFileDialog* d = Open(true);
    Child<kGuiTextEntry>(d, "TextEntry")->SetText("a");
    ClickOn(Child<kGuiWidget>(d, "OkButton"));
    // a.txt exists, so OK asks first instead of calling OnOk.
    kGuiMessageBox* box = Question();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Overwrite existing file?", box->GetText());
    EXPECT_TRUE(box->IsModal());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_TRUE(d->oks.empty());
    ClickOn(static_cast<kGuiWidget*>(box->GetFormLayout()->Find("CancelButton")));
    // Lets the cancelled box close and focus move back before the dialog's OK is clicked again.
    Settle();
    EXPECT_TRUE(d->oks.empty());
    EXPECT_FALSE(d->IsCloseRequested());

    ClickOn(Child<kGuiWidget>(d, "OkButton"));
    box = Question();
    ASSERT_NE(nullptr, box);
    // Only the question's OK goes on to call OnOk and close the dialog.
    ClickOn(static_cast<kGuiWidget*>(box->GetFormLayout()->Find("OkButton")));
    EXPECT_EQ(Names{ "a.txt" }, d->oks);
    EXPECT_TRUE(d->IsCloseRequested());
}

TEST_F(kGuiFileDialogTest, DeleteAsksThenRemovesTheFileAndListsTheFolderAgain)
{
    kGuiTestFileDialog* d = Open(true);
    kGuiDirLister* lister = Child<kGuiDirLister>(d, "DirLister");
    Child<kGuiTextEntry>(d, "TextEntry")->SetText("b");
    ClickOn(Child<kGuiWidget>(d, "deletebutton"));
    kGuiMessageBox* box = Question();
    ASSERT_NE(nullptr, box);
    // The delete question uses the "bg300x150" background brush.
    EXPECT_STREQ("bg300x150", box->GetDefaultBrush());
    EXPECT_TRUE(std::filesystem::exists(dir / "levels/b.txt"));
    ClickOn(static_cast<kGuiWidget*>(box->GetFormLayout()->Find("OkButton")));
    EXPECT_FALSE(std::filesystem::exists(dir / "levels/b.txt"));
    // The folder is listed again without b, and the name entry is emptied.
    EXPECT_EQ((Names{ "a", "notes" }), Lines(lister));
    EXPECT_STREQ("", Child<kGuiTextEntry>(d, "TextEntry")->GetText());
    EXPECT_TRUE(d->oks.empty());
}

TEST_F(kGuiFileDialogTest, NamesThatLeaveTheFolderAreRefused)
{
    kGuiTestFileDialog* d = Open(true);
    kGuiTextEntry* entry = Child<kGuiTextEntry>(d, "TextEntry");
    // Typed, the separators never get in.
    entry->SetActive(true);
    // Of the typed "../x" only "x" is kept.
    for (char c : std::string("../x")) {
        entry->OnChar(uchar(c));
    }
    EXPECT_STREQ("x", entry->GetText());
    // Set by code they do, and are refused at OK and Delete alike.
    for (const char* name : { "../outside", "sub/../../outside", "/tmp/x", "home:x", ".." }) {
        // Each name is tried at OK and at Delete; every attempt must open no question and must log
        // "refused".
        kernel.log.Clear();
        entry->SetText(name);
        ClickOn(Child<kGuiWidget>(d, "OkButton"));
        ClickOn(Child<kGuiWidget>(d, "deletebutton"));
        EXPECT_EQ(nullptr, Question()) << name;
        EXPECT_TRUE(kernel.log.Contains("refused")) << name;
    }
    EXPECT_TRUE(d->oks.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "outside.txt"));
    // No name was ever accepted, so the filename stays null.
    EXPECT_EQ(nullptr, d->GetFilename());
}
