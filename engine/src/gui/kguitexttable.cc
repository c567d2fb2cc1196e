/*
 * Draws a grid of text cells as a form-layout widget, one font line per row, with a color, an
 * alignment and a share of the width per column. SetTableSize and SetText fill the cells, while
 * SetNumColAttrs and SetColAttrs describe the columns. OnShow measures the line height and fixes
 * the widget's height to the rows times that height. Render walks the columns left to right and
 * draws only those that have both cells and attributes.
 */
#include "gui/kguitexttable.h"
#include "kguifont.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextTable");
    cl->SetInstanceSize(sizeof(kGuiTextTable));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextTable);
}

// Indexed by ColAttrs::align, so 0, 1 and 2 mean left, centered and right.
const uint AlignFlags[] = { kGfxServer2::Left, kGfxServer2::Center, kGfxServer2::Right };

} // namespace

const kClassModule kGuiTextTable::Module = { "kguitexttable", InitClass, NewObject };

kGuiTextTable::kGuiTextTable() :
    lineHeight(0.0f),
    fontName("GuiSmall"),
    border(0.005f)
{
}

kGuiTextTable::~kGuiTextTable()
{
}

void kGuiTextTable::SetTableSize(int cols, int rows)
{
    // The old cells are dropped, so any text set before a resize is lost.
    this->cells.Delete();
    this->cells.SetSize(cols, rows);
}

void kGuiTextTable::SetNumColAttrs(int n)
{
    this->colAttrs.SetSize(n);
}

void kGuiTextTable::SetColAttrs(int col, const vector4& color, int align, float relWidth)
{
    // Render uses align to index AlignFlags, so it must stay within its three entries.
    k_assert(align >= 0 && align <= 2);
    ColAttrs& attrs = this->colAttrs[col];
    attrs.color = color;
    attrs.align = align;
    attrs.relWidth = relWidth;
}

void kGuiTextTable::SetText(int col, int row, const char* text)
{
    k_assert(text);
    this->cells.At(col, row) = text;
}

const char* kGuiTextTable::GetText(int col, int row) const
{
    return this->cells.At(col, row).Get();
}

void kGuiTextTable::SetFont(const char* name)
{
    k_assert(name);
    this->fontName = name;
    this->refFont.Invalidate();
}

void kGuiTextTable::OnShow()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    kFont2* font = kGuiFindFont(this->refFont, this->fontName, "kGuiTextView", this->GetName());
    // The line height is measured from the extent of "X" in this font, and only while it is still
    // zero. The previous font is put back afterwards.
    if (0.0f == this->lineHeight) {
        kFont2* previous = gfx->GetFont();
        gfx->SetFont(font);
        this->lineHeight = gfx->GetTextExtent("X").y;
        gfx->SetFont(previous);
    }
    // Example: 4 rows at a line height of 0.02 give a fixed height of 0.08, while the width may
    // range from 0 to 1.
    const float h = float(this->cells.GetHeight()) * this->lineHeight;
    this->SetMinSize(vector2(0.0f, h));
    this->SetMaxSize(vector2(1.0f, h));
    kGuiFormLayout::OnShow();
}

bool kGuiTextTable::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiServer* gui = kGuiServer::Instance();
    const rectangle screen = this->GetScreenSpaceRect();
    gui->DrawBrush(screen, this->defaultBrush);
    kGfxServer2::Instance()->SetFont(
        kGuiFindFont(this->refFont, this->fontName, "kGuiTextView", this->GetName()));
    const float x0 = screen.v0.x + this->border;
    const float width = screen.Width() - 2.0f * this->border;
    const int numCols = this->cells.GetWidth() < this->colAttrs.Size() ? this->cells.GetWidth()
                                                                       : this->colAttrs.Size();
    float colX = x0;
    for (int col = 0; col < numCols; col++) {
        const ColAttrs& attrs = this->colAttrs[col];
        // relWidth is a share of the inner width. With an inner width of 0.5 and shares 0.3 and
        // 0.7, the columns start at x0 and x0 + 0.15 and are 0.15 and 0.35 wide.
        const float colWidth = width * attrs.relWidth;
        for (int row = 0; row < this->cells.GetHeight(); row++) {
            const kString& text = this->cells.At(col, row);
            // An empty cell draws nothing but still keeps its row's place.
            if (text.IsEmpty()) {
                continue;
            }
            const float y = screen.v0.y + float(row) * this->lineHeight;
            gui->DrawText(text.Get(), attrs.color,
                          rectangle(colX, y, colX + colWidth, y + this->lineHeight),
                          AlignFlags[attrs.align] | kGfxServer2::ExpandTabs);
        }
        colX += colWidth;
    }
    return kGuiFormLayout::Render();
}
