/*
 * Shows one texture at a time from the resource tree at /sys/share/rsrc/tex, with Prev and Next
 * buttons, a text field describing the texture and a view that draws it. OnShow builds the
 * buttons, the field and the view inside the client window's form layout and then calls Next to
 * pick a texture; OnHide releases those four children. Next and Prev walk the pool's sibling list
 * through GetSucc and GetPred. SetCurrentTexture stores the choice, writes the position into the
 * title, refills the info field and hands the texture to the view. DescribeTexture turns a
 * texture's name, usage flags, type, format, size and memory into lines of text.
 */
#include "gui/kguitexbrowserwindow.h"
#include "kguichildren.h"
#include "gfx2/ktexture2.h"
#include "gui/kguibutton.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiserver.h"
#include "gui/kguitextureview.h"
#include "gui/kguitextview.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

// Registered with the kernel server under kguiclientwindow; this class adds no script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTexBrowserWindow");
    cl->SetInstanceSize(sizeof(kGuiTexBrowserWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTexBrowserWindow);
}

// Spacing in screen units between the info field and the Prev button, between the view and the
// info field, and between the view and the layout's edges.
const float Gap = 0.005f;

// Indexed by the texture's format value. DescribeTexture checks the index against NumFormatNames
// and prints Unknown! for anything outside the array.
const char* const FormatNames[] = {
    "NoFormat (Error!)",
    "X8R8G8B8 (32-bit, no alpha)",
    "A8R8G8B8 (32-bit, 8 bit alpha)",
    "R5G6B5 (16-bit, no alpha)",
    "A1R5G5B5 (16-bit, 1 bit alpha)",
    "A4R4G4B4 (16-bit, 4 bit alpha)",
    "P8 palettized)",
    "G16R16 (two 16-bit integer channels)",
    "DXT1 (compressed w/o alpha)",
    "DXT2 (not supported)",
    "DXT3 (compressed with explicit alpha)",
    "DXT4 (not supported)",
    "DXT5 (compressed with interpolated alpha)",
    "R16F (one 16-bit float channel)",
    "G16R16F (two 16-bit float channels)",
    "A16B16G16R16F (four 16-bit float channels)",
    "R32F (one 32-bit float channel)",
    "G32R32F (two 32-bit float channels)",
    "A32B32G32R32F (four 32-bit float channels)",
};
const int NumFormatNames = int(sizeof(FormatNames) / sizeof(FormatNames[0]));

const char* TypeName(int type)
{
    switch (type) {
    case 0:
        return "NoType (Error!)";
    case 1:
        return "2D";
    case 2:
        return "3D";
    case 3:
        return "Cube";
    default:
        return "Unknown???";
    }
}

// Usage masks tested by DescribeTexture; a flag word is printed when any bit of its mask is set.
const ushort RenderTargetBits = 0x38;
const ushort DynamicBit = 0x40;
const ushort CompoundFileBits = 0x06;

// Builds a button of fixed size from a brush base name. The names with _n, _p and _h appended are
// passed to kGuiSetBrushes, and the size of the _n brush becomes both min and max size; for
// example, arrowleft is sized by arrowleft_n.
kGuiButton* NewArrowButton(const char* name, const char* brush)
{
    kGuiButton* btn = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", name));
    const kString b(brush);
    kGuiSetBrushes(btn, (b + "_n").Get(), (b + "_p").Get(), (b + "_h").Get());
    const vector2 size = kGuiServer::Instance()->ComputeScreenSpaceBrushSize((b + "_n").Get());
    btn->SetMinSize(size);
    btn->SetMaxSize(size);
    return btn;
}

} // namespace

const kClassModule kGuiTexBrowserWindow::Module = { "kguitexbrowserwindow", InitClass,
                                                    NewObject };

// The pool reference is given only a path here; Next, Prev and SetCurrentTexture read the texture
// list through it.
kGuiTexBrowserWindow::kGuiTexBrowserWindow() :
    refTexturePool("/sys/share/rsrc/tex")
{
}

kGuiTexBrowserWindow::~kGuiTexBrowserWindow()
{
}

kTexture2* kGuiTexBrowserWindow::GetCurrentTexture() const
{
    // Each getter returns null instead of dereferencing an invalid reference.
    return this->refCurrentTexture.IsValid() ? this->refCurrentTexture.Get() : nullptr;
}

kGuiTextView* kGuiTexBrowserWindow::GetInfoField() const
{
    return this->refInfoField.IsValid() ? this->refInfoField.Get() : nullptr;
}

kGuiTextureView* kGuiTexBrowserWindow::GetTextureView() const
{
    return this->refTexView.IsValid() ? this->refTexView.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGuiTexBrowserWindow::OnShow()
{
    // The base client window is shown first; the children below are then added to its form layout.
    kGuiClientWindow::OnShow();
    this->SetTitle("Texture Browser");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        // The widgets in this block are created while the form layout is the working object.
        kGuiWorkingObject cwd(layout);
        kGuiButton* prev = NewArrowButton("Prev", "arrowleft");
        // Layout: Prev sits at the top-left corner and Next to its right. The info field goes
        // below Prev, spans the full width and ends at position 0.25. The texture view fills the
        // rest, inset by Gap.
        layout->AttachForm(prev, kGuiFormLayout::Top, 0.0f);
        layout->AttachForm(prev, kGuiFormLayout::Left, 0.0f);
        this->refPrevButton = prev;

        kGuiButton* next = NewArrowButton("Next", "arrowright");
        layout->AttachForm(next, kGuiFormLayout::Top, 0.0f);
        layout->AttachWidget(next, kGuiFormLayout::Left, prev, 0.0f);
        this->refNextButton = next;

        kGuiTextView* info = static_cast<kGuiTextView*>(kGuiNewWidget("kguitextview",
                                                                      "InfoField"));
        layout->AttachWidget(info, kGuiFormLayout::Top, prev, Gap);
        layout->AttachForm(info, kGuiFormLayout::Left, 0.0f);
        layout->AttachForm(info, kGuiFormLayout::Right, 0.0f);
        layout->AttachPos(info, kGuiFormLayout::Bottom, 0.25f);
        this->refInfoField = info;

        kGuiTextureView* view = static_cast<kGuiTextureView*>(kGuiNewWidget("kguitextureview",
                                                                            "TexView"));
        view->SetDefaultBrush("pink");
        layout->AttachWidget(view, kGuiFormLayout::Top, info, Gap);
        layout->AttachForm(view, kGuiFormLayout::Left, Gap);
        layout->AttachForm(view, kGuiFormLayout::Right, Gap);
        layout->AttachForm(view, kGuiFormLayout::Bottom, Gap);
        this->refTexView = view;
    }
    // The form layout is shown once its children exist. The window then gets a fixed rectangle at
    // the origin, 0.4 wide and 0.6 high.
    layout->OnShow();
    const rectangle r(0.0f, 0.0f, 0.4f, 0.6f);
    this->SetRect(r);
    this->UpdateLayout(r);
    // With no current texture, Next takes the pool's first child; a texture kept from an earlier
    // showing is advanced to its successor instead.
    this->Next();
}

void kGuiTexBrowserWindow::OnHide()
{
    // Releases the four children made in OnShow; refCurrentTexture is kept.
    kGuiReleaseChild(this->refPrevButton);
    kGuiReleaseChild(this->refNextButton);
    kGuiReleaseChild(this->refInfoField);
    kGuiReleaseChild(this->refTexView);
    kGuiClientWindow::OnHide();
}

void kGuiTexBrowserWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // Only ButtonUp events from the two arrow buttons change the texture; every event still
    // reaches the base window.
    if (kGuiEvent::ButtonUp == event.GetType() && w) {
        if (this->refPrevButton.IsValid() && w == this->refPrevButton.Get()) {
            this->Prev();
        } else if (this->refNextButton.IsValid() && w == this->refNextButton.Get()) {
            this->Next();
        }
    }
    kGuiClientWindow::OnEvent(event);
}

//------------------------------------------------------------------------------
void kGuiTexBrowserWindow::Next()
{
    // Without a current texture this starts at the pool's head. A null successor is ignored by
    // SetCurrentTexture, so the current choice stays.
    const kRoot* pool = this->refTexturePool.Get();
    kTexture2* cur = this->GetCurrentTexture();
    this->SetCurrentTexture(static_cast<kTexture2*>(cur ? cur->GetSucc() : pool->GetHead()));
}

void kGuiTexBrowserWindow::Prev()
{
    const kRoot* pool = this->refTexturePool.Get();
    kTexture2* cur = this->GetCurrentTexture();
    // When nothing is current, Prev also starts at the head, not at the tail.
    this->SetCurrentTexture(static_cast<kTexture2*>(cur ? cur->GetPred() : pool->GetHead()));
}

void kGuiTexBrowserWindow::SetCurrentTexture(kTexture2* tex)
{
    // A null texture leaves the current texture, the title, the info and the view unchanged.
    if (!tex) {
        return;
    }
    this->refCurrentTexture = tex;
    int index = 0;
    int count = 0;
    // Counts all pool children and finds the 1-based position of tex. As the third of five it
    // gives "Texture Browser (3 / 5)"; a texture not in the pool shows 0.
    for (kRoot* o = this->refTexturePool->GetHead(); o; o = o->GetSucc()) {
        count++;
        if (o == tex) {
            index = count;
        }
    }
    kString title;
    title.Format("Texture Browser (%d / %d)", index, count);
    this->SetTitle(title.Get());
    // The info is refreshed before the view gets the texture; both steps quietly do nothing when
    // their widget's reference is invalid.
    this->UpdateInfo();
    if (this->refTexView.IsValid()) {
        this->refTexView->SetTexture(tex);
    }
}

void kGuiTexBrowserWindow::UpdateInfo()
{
    if (!this->refInfoField.IsValid()) {
        return;
    }
    kGuiTextView* info = this->refInfoField.Get();
    // The field is refilled between BeginAppend and EndAppend, with one line per DescribeTexture
    // entry, or No Texture! when none is current.
    info->BeginAppend();
    const kTexture2* tex = this->GetCurrentTexture();
    if (tex) {
        const kArray<kString> lines = DescribeTexture(tex);
        for (int i = 0; i < lines.Size(); i++) {
            info->AppendLine(lines[i].Get());
        }
    } else {
        info->AppendLine("No Texture!");
    }
    info->EndAppend();
}

kArray<kString> kGuiTexBrowserWindow::DescribeTexture(const kTexture2* tex)
{
    kArray<kString> lines;
    const kString file = tex->GetFilename();
    // A texture without a filename is listed by its object name instead.
    lines.Append(file.IsEmpty() ? kString("Name:\t\t") + tex->GetName()
                                : kString("Filename:\t") + file);

    const ushort usage = tex->GetUsage();
    kString flags("Flags:\t\t");
    // Each mask adds its word on its own, so several words can appear. The word none is added only
    // when no bit of any of the three masks is set.
    if (usage & RenderTargetBits) {
        flags += "RenderTarget ";
    }
    if (usage & DynamicBit) {
        flags += "Dynamic ";
    }
    if (usage & CompoundFileBits) {
        flags += "FromCompoundFile ";
    }
    if (!(usage & (RenderTargetBits | DynamicBit | CompoundFileBits))) {
        flags += "none";
    }
    lines.Append(flags);

    lines.Append(kString("Type:\t\t") + TypeName(int(tex->GetType())));
    const int format = int(tex->GetFormat());
    // Negative or too large format values print Unknown! instead of indexing past the end of
    // FormatNames.
    lines.Append(kString("Format:\t\t")
                 + ((format >= 0 && format < NumFormatNames) ? FormatNames[format] : "Unknown!"));
    kString line;
    line.Format("Dimension:\t%d x %d, %d mip levels", int(tex->GetWidth()), int(tex->GetHeight()),
                int(tex->GetNumMipLevels()));
    lines.Append(line);
    // The byte size times 0.001; for example, 65536 bytes prints 65.5 kByte.
    line.Format("Memory Size:\t%.1f kByte", double(tex->GetByteSize()) * 0.001);
    lines.Append(line);
    return lines;
}
