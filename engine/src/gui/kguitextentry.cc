/*
 * A one-line text input built on a text label that keeps its text in an owned kEditLine. A click
 * on the widget activates it, and keys and characters edit only while it is active. Return, a
 * click elsewhere or hiding the widget commits: this fills in the empty text if nothing was typed,
 * calls OnAction and deactivates. Render draws a background brush chosen by state, a cursor cell
 * over the character at the cursor, and the text, shown in upper case or masked with # in password
 * mode. justActivated is set on activation and cleared by the next Render; while it is set, a
 * Return does not commit.
 */
#include "gui/kguitextentry.h"
#include "kguicmdargs.h"
#include "kguikeys.h"
#include "gfx2/kgfxserver2.h"
#include "gui/keditline.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Registered under kguitextlabel, with its own script commands added.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextEntry");
    cl->SetInstanceSize(sizeof(kGuiTextEntry));
    ks->AddClass("kguitextlabel", cl);
    kGuiTextEntry::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextEntry);
}

// Capacity of the editor made in the constructor; SetMaxLength replaces that editor.
const int DefaultMaxLength = 48;
/// Width of the cursor cell over a character that has none.
const float MinCursorWidth = 0.005f;

/// Upper case for a-z and the Latin-1 umlauts the game's names use.
char ToUpperShown(char c)
{
    switch (uchar(c)) {
    case 0xE4: return char(0xC4);
    case 0xFC: return char(0xDC);
    case 0xF6: return char(0xD6);
    // Any other byte, including digits and letters that are already upper case, comes back
    // unchanged.
    default: return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
}

kGuiTextEntry* Self(kRoot* o)
{
    return static_cast<kGuiTextEntry*>(o);
}

void n_setcursorbrush(kRoot* o, kCmd* cmd)
{
    Self(o)->SetCursorBrush(kGuiTextArg(cmd));
}

void n_getcursorbrush(kRoot* o, kCmd* cmd)
{
    kGuiTextOut(cmd, Self(o)->GetCursorBrush());
}

void n_setmaxlength(kRoot* o, kCmd* cmd)
{
    const int size = cmd->In()->GetI();
    // The line needs a byte for its terminator.
    if (size < 1) {
        kPrintf("%s.setmaxlength: invalid length %d ignored\n", o->GetFullName().Get(), size);
        return;
    }
    Self(o)->SetMaxLength(size);
}

void n_getmaxlength(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetMaxLength());
}

void n_setactive(kRoot* o, kCmd* cmd)
{
    Self(o)->SetActive(cmd->In()->GetB());
}

void n_getactive(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsActive());
}

void n_setemptytext(kRoot* o, kCmd* cmd)
{
    Self(o)->SetEmptyText(kGuiTextArg(cmd));
}

void n_getemptytext(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetEmptyText());
}

} // namespace

const kClassModule kGuiTextEntry::Module = { "kguitextentry", InitClass, NewObject };

void kGuiTextEntry::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setcursorbrush_s", K_FOURCC('S', 'C', 'R', 'B'), n_setcursorbrush);
    cl->AddCmd("s_getcursorbrush_v", K_FOURCC('G', 'C', 'R', 'B'), n_getcursorbrush);
    cl->AddCmd("v_setmaxlength_i", K_FOURCC('S', 'M', 'X', 'L'), n_setmaxlength);
    cl->AddCmd("i_getmaxlength_v", K_FOURCC('G', 'M', 'X', 'L'), n_getmaxlength);
    cl->AddCmd("v_setactive_b", K_FOURCC('S', 'A', 'C', 'T'), n_setactive);
    cl->AddCmd("b_getactive_v", K_FOURCC('G', 'A', 'C', 'T'), n_getactive);
    cl->AddCmd("v_setemptytext_s", K_FOURCC('S', 'E', 'M', 'T'), n_setemptytext);
    cl->AddCmd("s_getemptytext_v", K_FOURCC('G', 'E', 'M', 'T'), n_getemptytext);
    cl->EndCmds();
}

kGuiTextEntry::kGuiTextEntry() :
    active(false),
    justActivated(false),
    fileNameMode(false),
    passwordMode(false),
    lineEditor(kNew(kEditLine)(DefaultMaxLength))
{
}

kGuiTextEntry::~kGuiTextEntry()
{
    // The editor is owned and freed here; SetMaxLength also frees and replaces it.
    kDelete(this->lineEditor);
}

//------------------------------------------------------------------------------
void kGuiTextEntry::SetText(const char* t)
{
    k_assert(t);
    this->lineEditor->SetContent(t);
}

const char* kGuiTextEntry::GetText() const
{
    return this->lineEditor->GetContent();
}

void kGuiTextEntry::SetActive(bool b)
{
    // Only the step from inactive to active moves the cursor to the end and sets justActivated;
    // activating an already active entry does nothing. Deactivating does not commit.
    if (!b) {
        this->active = false;
    } else if (!this->active) {
        this->justActivated = true;
        this->active = true;
        this->lineEditor->CursorEnd();
    }
}

void kGuiTextEntry::SetMaxLength(int size)
{
    k_assert(size > 0);
    // A new editor of the requested size replaces the old one, so the current text and cursor are
    // not carried over.
    kDelete(this->lineEditor);
    this->lineEditor = kNew(kEditLine)(size);
}

int kGuiTextEntry::GetMaxLength() const
{
    return this->lineEditor->GetSize();
}

void kGuiTextEntry::SetEmptyText(const char* t)
{
    k_assert(t);
    this->emptyText = t;
}

void kGuiTextEntry::SetCursorBrush(const char* name)
{
    this->cursorBrush.SetName(name);
}

const char* kGuiTextEntry::GetCursorBrush() const
{
    return this->cursorBrush.GetName();
}

void kGuiTextEntry::Commit()
{
    // An empty line is replaced by emptyText before OnAction runs; for example, with emptyText
    // Player and nothing typed, the commit gives Player.
    if (this->lineEditor->IsEmpty()) {
        this->lineEditor->SetContent(this->emptyText.Get());
    }
    // OnAction may destroy this widget; the reference shows whether it still exists before active
    // is written.
    kRef<kRoot> self(this);
    this->OnAction();
    if (self.IsValid()) {
        this->active = false;
    }
}

//------------------------------------------------------------------------------
bool kGuiTextEntry::OnButtonDown(const vector2& /*mousePos*/)
{
    if (!this->shown) {
        return false;
    }
    // A press inside the widget activates it; a press outside commits only when the entry is
    // active.
    if (this->mouseOver) {
        this->SetActive(true);
    } else if (this->active) {
        this->Commit();
    }
    // The press goes on to other widgets.
    return false;
}

void kGuiTextEntry::OnHide()
{
    // Hiding an active entry commits its text.
    if (this->active) {
        this->Commit();
    }
}

void kGuiTextEntry::OnChar(uchar chr)
{
    if (this->active) {
        // The file name mode is passed to the editor before each insert, so a change to
        // fileNameMode takes effect from the next character.
        this->lineEditor->SetFileNameMode(this->fileNameMode);
        this->lineEditor->InsertChar(char(chr));
    }
}

bool kGuiTextEntry::OnKeyDown(int key)
{
    k_assert(this->lineEditor);
    // An inactive entry consumes no keys. An active one consumes every edit key listed, even
    // Backspace at position 0, which changes nothing.
    if (!this->active) {
        return false;
    }
    kEditLine* line = this->lineEditor;
    switch (key) {
    case kGuiKeyBack:
        if (line->GetCursorPos() > 0) {
            line->CursorLeft();
            line->Delete();
        }
        return true;
    case kGuiKeyReturn:
        // A Return that arrives after activation but before the next Render is passed on instead
        // of committing.
        if (this->justActivated) {
            return false;
        }
        this->Commit();
        return true;
    case kGuiKeyEnd: line->CursorEnd(); return true;
    case kGuiKeyHome: line->CursorHome(); return true;
    case kGuiKeyLeft: line->CursorLeft(); return true;
    case kGuiKeyRight: line->CursorRight(); return true;
    case kGuiKeyInsert: line->ToggleOverwrite(); return true;
    case kGuiKeyDelete: line->Delete(); return true;
    default: return false;
    }
}

//------------------------------------------------------------------------------
kString kGuiTextEntry::GetShownText() const
{
    // Keeps the content's length: in password mode abc shows as ###, otherwise as ABC.
    kString shownText(this->lineEditor->GetContent());
    for (int i = 0; i < shownText.Length(); i++) {
        shownText[i] = this->passwordMode ? '#' : ToUpperShown(shownText[i]);
    }
    return shownText;
}

rectangle kGuiTextEntry::GetCursorRect(const kString& shownText, const rectangle& textRect) const
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    const int pos = this->lineEditor->GetCursorPos();
    // The cursor cell is as wide as the character under it, or a space past the end of the text; a
    // zero width falls back to MinCursorWidth.
    const kString under = pos < shownText.Length() ? shownText.ExtractRange(pos, 1) : kString(" ");
    const vector2 cell = gfx->GetTextExtent(under);
    const float w = cell.x > 0.0f ? cell.x : MinCursorWidth;
    const float before = gfx->GetTextExtent(shownText.ExtractRange(0, pos)).x;
    // x0 is the start of the text plus the width before the cursor. The start depends on
    // alignment: the left edge, the midpoint minus half the text width, or the right edge minus
    // the text width. Centred in 0.1..0.5 with text 0.2 wide and 0.05 before the cursor, x0 is 0.3
    // - 0.1 + 0.05 = 0.25.
    float x0 = textRect.v0.x + before;
    if (Center == this->align) {
        x0 = textRect.Midpoint().x - gfx->GetTextExtent(shownText).x * 0.5f + before;
    } else if (Right == this->align) {
        x0 = textRect.v1.x - gfx->GetTextExtent(shownText).x + before;
    }
    // The cell is centred vertically in the text rectangle.
    const float y0 = textRect.v0.y + (textRect.Height() - cell.y) * 0.5f;
    return rectangle(x0, y0, x0 + w, y0 + cell.y);
}

bool kGuiTextEntry::Render()
{
    // Cleared on every call, even while hidden, which ends the period in which Return is ignored.
    this->justActivated = false;
    if (!this->shown) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    const rectangle screen = this->GetScreenSpaceRect();
    // An active entry uses the pressed brush; otherwise mouse-over uses the highlight brush, and
    // the default brush covers the rest.
    kGuiBrush& brush = this->active ? this->pressedBrush
                                    : (this->mouseOver ? this->highlightBrush : this->defaultBrush);
    gui->DrawBrush(screen, brush);
    // The font is set before GetCursorRect, because its extents are measured with the current
    // font.
    kGfxServer2::Instance()->SetFont(this->ValidateFont());
    const kString shownText = this->GetShownText();
    rectangle textRect = screen;
    // Both the text and the cursor use the rectangle shrunk by border on every side.
    textRect.v0 += this->border;
    textRect.v1 -= this->border;
    if (this->active) {
        // The cursor is drawn before the text, so the text appears on top of it.
        gui->DrawBrush(this->GetCursorRect(shownText, textRect), this->cursorBrush);
    }
    // Only the alignment bits are kept from the label's flags and vertical centring is always
    // added, so the clipping and word break settings are not used here.
    const uint alignFlags = this->GetTextFlags()
                            & (kGfxServer2::Left | kGfxServer2::Center | kGfxServer2::Right);
    // Empty text draws nothing, which leaves only the cursor when the entry is active.
    if (!shownText.IsEmpty()) {
        gui->DrawText(shownText.Get(), this->color, textRect, alignFlags | kGfxServer2::VCenter);
    }
    return true;
}
