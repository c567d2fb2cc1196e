/*
 * A debug window that lists the variables under /sys/var whose names match a wildcard pattern
 * typed into an entry field, one line per variable with its value. OnShow builds a label, the
 * pattern entry and a text view in the window's form layout, and OnHide releases them. Every
 * frame, UpdateText rebuilds the view from scratch, so values and matches stay current while the
 * window is open.
 */
#include "gui/kguiwatcherwindow.h"
#include "kguichildren.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitextview.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiWatcherWindow");
    cl->SetInstanceSize(sizeof(kGuiWatcherWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiWatcherWindow);
}

const float Gap = 0.005f;

/// One view line for a variable, by the type of its value.
kString WatchLine(const kEnv* env)
{
    // The format depends on the variable's type. An Int named speed holding 3 becomes "speed:", a
    // tab, then "3", and a Bool shows as "true" or "false".
    kString line;
    const char* name = env->GetName();
    switch (env->GetType()) {
    case kArg::Int:
        line.Format("%s:\t%d", name, env->GetI());
        break;
    case kArg::Float:
        line.Format("%s:\t%f", name, env->GetF());
        break;
    case kArg::String:
        line.Format("%s:\t%s", name, env->GetS());
        break;
    case kArg::Bool:
        line.Format("%s:\t%s", name, env->GetB() ? "true" : "false");
        break;
    case kArg::Float4: {
        const vector4 v = env->GetF4();
        line.Format("%s: %f %f %f %f\n", name, v.x, v.y, v.z, v.w);
        break;
    }
    default:
        line.Format("%s: <unknown data type>\n", name);
        break;
    }
    return line;
}

} // namespace

const kClassModule kGuiWatcherWindow::Module = { "kguiwatcherwindow", InitClass, NewObject };

kGuiWatcherWindow::kGuiWatcherWindow() :
    envClass(kKernelServer::Instance()->FindClass("kenv"))
{
    // UpdateText needs this class to pick variables out of /sys/var, so it must exist when the
    // window is made.
    k_assert(0 != this->envClass);
}

kGuiWatcherWindow::~kGuiWatcherWindow()
{
}

kGuiTextEntry* kGuiWatcherWindow::GetPatternEntry() const
{
    return this->refTextEntry.IsValid() ? this->refTextEntry.Get() : nullptr;
}

kGuiTextView* kGuiWatcherWindow::GetTextView() const
{
    return this->refTextView.IsValid() ? this->refTextView.Get() : nullptr;
}

void kGuiWatcherWindow::OnShow()
{
    kGuiClientWindow::OnShow();
    this->SetTitle("Debug Watcher");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiTextLabel* label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel",
                                                                         "TextLabel"));
        label->SetText("Pattern:");
        label->SetAlignment(kGuiTextLabel::Right);
        label->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
        // The label and the entry share a height of one and a quarter text lines, fixed by equal
        // minimum and maximum sizes.
        const float h = 1.25f * label->GetTextExtent().y;
        label->SetMinSize(vector2(0.0f, h));
        label->SetMaxSize(vector2(1.0f, h));
        layout->AttachForm(label, kGuiFormLayout::Top, Gap);
        layout->AttachForm(label, kGuiFormLayout::Left, Gap);
        // The label spans the left quarter, right-aligned toward the entry. The entry runs from
        // the label to three quarters of the width.
        layout->AttachPos(label, kGuiFormLayout::Right, 0.25f);
        this->refTextLabel = label;

        kGuiTextEntry* entry = static_cast<kGuiTextEntry*>(kGuiNewWidget("kguitextentry",
                                                                         "TextEntry"));
        // The entry starts with "*", so every variable is listed until the pattern is changed.
        entry->SetText("*");
        entry->SetAlignment(kGuiTextLabel::Left);
        kGuiSetBrushes(entry, "textentry_n", "textentry_p", "textentry_h");
        entry->SetCursorBrush("textcursor");
        entry->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
        entry->SetMinSize(vector2(0.0f, h));
        entry->SetMaxSize(vector2(1.0f, h));
        layout->AttachForm(entry, kGuiFormLayout::Top, Gap);
        layout->AttachWidget(entry, kGuiFormLayout::Left, label, Gap);
        layout->AttachPos(entry, kGuiFormLayout::Right, 0.75f);
        this->refTextEntry = entry;

        kGuiTextView* view = static_cast<kGuiTextView*>(kGuiNewWidget("kguitextview",
                                                                      "TextView"));
        // The view starts below the label and fills the remaining width and height.
        layout->AttachWidget(view, kGuiFormLayout::Top, label, Gap);
        layout->AttachForm(view, kGuiFormLayout::Left, 0.0f);
        layout->AttachForm(view, kGuiFormLayout::Right, 0.0f);
        layout->AttachForm(view, kGuiFormLayout::Bottom, Gap);
        this->refTextView = view;
    }
    // The layout is shown only after all three children are attached.
    layout->OnShow();
    this->UpdateLayout(this->rect);
}

void kGuiWatcherWindow::OnHide()
{
    kGuiReleaseChild(this->refTextLabel);
    kGuiReleaseChild(this->refTextEntry);
    kGuiReleaseChild(this->refTextView);
    kGuiClientWindow::OnHide();
}

void kGuiWatcherWindow::OnFrame()
{
    // The text is rebuilt before the base class handles the frame.
    this->UpdateText();
    kGuiClientWindow::OnFrame();
}

void kGuiWatcherWindow::UpdateText()
{
    // Does nothing unless both children exist, as they do between OnShow and OnHide.
    if (!this->refTextView.IsValid() || !this->refTextEntry.IsValid()) {
        return;
    }
    kGuiTextView* view = this->refTextView.Get();
    view->BeginAppend();
    const kRoot* vars = kKernelServer::Instance()->Lookup("/sys/var");
    bool any = false;
    if (vars) {
        const char* watchPattern = this->refTextEntry->GetText();
        k_assert(watchPattern);
        // Walks the direct children of /sys/var. Any child not of the env class, or whose name
        // does not match the pattern, is skipped.
        for (kRoot* o = vars->GetHead(); o; o = o->GetSucc()) {
            if (o->IsA(this->envClass) && kStrMatch(o->GetName(), watchPattern)) {
                view->AppendLine(WatchLine(static_cast<kEnv*>(o)).Get());
                any = true;
            }
        }
    }
    // Also shown when /sys/var does not exist.
    if (!any) {
        view->AppendLine("no matches");
    }
    view->EndAppend();
}
