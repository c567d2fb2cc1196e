// Text of the Direct3D 9 server: the queue drawn by DrawTextBuffer, text
// drawn at once, text extents and the default font, through the layer's
// sprite and the glyph atlas of the font.
#include "gfx2/kd3d9font.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdxtrace.h"
#include "ktextnode.h"
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/helpers/gfxsprite.h"
#include "platform/gfx/helpers/gfxtext.h"

namespace
{

// Packs x, y, z, w as r, g, b, a into the device's 32-bit color through ColorToDevice.
uint32_t DeviceColor(const vector4& c)
{
    return kD3D9Server::ColorToDevice(c.x, c.y, c.z, c.w);
}

/// The corner of a queued text in pixels: -1..1 across the display.
int ScreenPixel(float pos, int size)
{
    // With a width of 800, -1 gives 0, 0 gives 400 and 1 gives 800. Values outside -1..1 land off
    // screen.
    return int((pos + 1.0f) * float(size) * 0.5f);
}

} // namespace

// Flags are translated one at a time, so any combination works. Flags not listed here, such as
// WordBreak, add nothing, and zero flags give format 0.
uint32_t kD3D9Server::TextFlagsToFormat(uint flags)
{
    uint32_t format = 0;
    if (flags & Bottom) {
        format |= gfx::DT_BOTTOM;
    }
    if (flags & Center) {
        format |= gfx::DT_CENTER;
    }
    if (flags & Right) {
        format |= gfx::DT_RIGHT;
    }
    if (flags & VCenter) {
        format |= gfx::DT_VCENTER;
    }
    if (flags & NoClip) {
        format |= gfx::DT_NOCLIP;
    }
    if (flags & ExpandTabs) {
        format |= gfx::DT_EXPANDTABS;
    }
    return format;
}

kFont2* kD3D9Server::GetDefaultFont() const
{
    // Returns null when no default font has been created, instead of asserting.
    return this->refDefaultFont.IsValid() ? this->refDefaultFont.Get() : nullptr;
}

// Walks the whole list, so the cost grows with the number of queued texts.
int kD3D9Server::GetNumQueuedTexts() const
{
    int count = 0;
    for (kNode* n = this->textNodeList.GetHead(); n; n = n->GetSucc()) {
        count++;
    }
    return count;
}

//------------------------------------------------------------------------------
void kD3D9Server::CreateDefaultFont()
{
    // Builds the bold 16-pixel antialiased font only once and makes it both the default and the
    // current font. It then creates the sprite, which must not exist yet, so ReleaseTextObjects
    // has to run before this is called again.
    k_assert(this->d3d9Device);
    if (!this->refDefaultFont.IsValid()) {
        kFontDesc desc;
        desc.SetTypeFace("Arial");
        desc.SetHeight(16);
        desc.SetWeight(kFontDesc::WeightBold);
        desc.SetAntiAliased(true);
        kFont2* font = this->NewFont("Default", desc);
        if (!font->IsLoaded() && !font->Load()) {
            kError("kD3D9Server: Failed to load default font!");
        }
        this->refDefaultFont = font;
        this->SetFont(font);
    }
    k_assert(0 == this->d3dSprite);
    kDxTrace(gfx::CreateSprite(this->d3d9Device, &this->d3dSprite), "D3DCreateSprite() failed!");
}

void kD3D9Server::ReleaseTextObjects()
{
    // Frees every queued node that was never drawn, then drops the sprite that CreateDefaultFont
    // made.
    while (kNode* node = this->textNodeList.RemHead()) {
        kDelete(static_cast<kTextNode*>(node));
    }
    gfx::SafeRelease(this->d3dSprite);
}

// Returns null when no current font is set. Otherwise it loads the font on demand and assumes it
// is a kD3D9Font.
gfx::Font* kD3D9Server::CurrentD3DFont()
{
    if (!this->refFont.IsValid()) {
        return nullptr;
    }
    kFont2* font = this->refFont.Get();
    if (!font->IsLoaded()) {
        font->Load();
    }
    return static_cast<kD3D9Font*>(font)->GetD3DFont();
}

//------------------------------------------------------------------------------
void kD3D9Server::Text(const kString& text, const vector4& color, float xPos, float yPos)
{
    // Only queues the text. DrawTextBuffer draws it later and frees the node.
    this->textNodeList.AddTail(kNew(kTextNode)(text, color, xPos, yPos));
}

void kD3D9Server::DrawTextBuffer()
{
    this->profGUIDrawText.Start();
    if (!this->textNodeList.IsEmpty()) {
        k_assert(this->d3d9Device);
        this->SetMesh(nullptr, nullptr);
        k_assert(this->refDefaultFont.IsValid());
        // Queued text always uses the default font, not the font chosen with SetFont.
        gfx::Font* d3dFont = static_cast<kD3D9Font*>(this->refDefaultFont.Get())->GetD3DFont();
        k_assert(d3dFont);
        k_assert(this->d3dSprite);
        // All queued strings are drawn inside one sprite Begin/End batch.
        this->d3dSprite->Begin(gfx::SPRITE_ALPHABLEND | gfx::SPRITE_SORT_TEXTURE);
        const int w = this->GetDisplayMode().GetWidth();
        const int h = this->GetDisplayMode().GetHeight();
        // Queued text is single-line and unclipped. Its rect only reaches to the display's right
        // and bottom edges.
        const uint32_t format = gfx::DT_SINGLELINE | gfx::DT_NOCLIP;
        while (kNode* node = this->textNodeList.RemHead()) {
            kTextNode* textNode = static_cast<kTextNode*>(node);
            const int left = ScreenPixel(textNode->x, w);
            const int top = ScreenPixel(textNode->y, h);
            // Each string is drawn twice. A black copy with the text's alpha goes one pixel right
            // and down, and then the colored text is drawn over it as a drop shadow.
            gfx::Rect shadow = { left + 1, top + 1, w, h };
            const vector4 black(0.0f, 0.0f, 0.0f, textNode->color.w);
            gfx::DrawText(d3dFont, this->d3dSprite, textNode->text.Get(), -1, shadow, format, DeviceColor(black));
            gfx::Rect rect = { left, top, w, h };
            gfx::DrawText(d3dFont, this->d3dSprite, textNode->text.Get(), -1, rect, format,
                          DeviceColor(textNode->color));
            // Nodes are removed and freed as they are drawn, so the queue is empty when the loop
            // ends.
            kDelete(textNode);
        }
        this->d3dSprite->End();
    }
    this->profGUIDrawText.StopAccum();
}

void kD3D9Server::DrawText(const kString& text, const vector4& color, const vector4& rect, uint flags)
{
    this->profGUIDrawText.Start();
    // Empty text or a missing current font skips the drawing, but the profiler is still stopped.
    gfx::Font* d3dFont = text.IsEmpty() ? nullptr : this->CurrentD3DFont();
    if (d3dFont) {
        const int w = this->GetDisplayMode().GetWidth();
        const int h = this->GetDisplayMode().GetHeight();
        // rect holds left, top, right and bottom as fractions of the display. On 800x600, (0.1,
        // 0.5, 0.9, 1.0) becomes pixels 80, 300, 720, 600.
        gfx::Rect pixels = { int(float(w) * rect.x), int(float(h) * rect.y), int(float(w) * rect.z),
                             int(float(h) * rect.w) };
        kString broken;
        const kString* drawn = &text;
        // With WordBreak, BreakLines writes a line-broken copy into broken, and that copy is drawn
        // instead of text.
        if (flags & WordBreak) {
            this->BreakLines(text, rect, broken);
            drawn = &broken;
        }
        k_assert(this->d3dSprite);
        this->d3dSprite->Begin(gfx::SPRITE_ALPHABLEND | gfx::SPRITE_SORT_TEXTURE);
        gfx::DrawText(d3dFont, this->d3dSprite, drawn->Get(), -1, pixels, TextFlagsToFormat(flags),
                      DeviceColor(color));
        this->d3dSprite->End();
    }
    this->profGUIDrawText.StopAccum();
}

vector2 kD3D9Server::GetTextExtent(const kString& text)
{
    this->profGUIGetTextExtent.Start();
    vector2 extent(0.0f, 0.0f);
    // Without a current font the extent stays (0, 0).
    gfx::Font* d3dFont = this->CurrentD3DFont();
    if (d3dFont) {
        // The layer counts trailing blanks; the period makes an empty text
        // one line high.
        kString withPeriod = text;
        withPeriod.Append(".");
        const uint32_t format = gfx::DT_CALCRECT | gfx::DT_NOCLIP;
        gfx::Rect textRect = { 0, 0, 0, 0 };
        // With no sprite and DT_CALCRECT the call only measures, filling right and bottom from the
        // 0,0 origin. Width comes from the bare text and height from the text with the period.
        gfx::DrawText(d3dFont, nullptr, text.Get(), -1, textRect, format, 0);
        gfx::Rect periodRect = { 0, 0, 0, 0 };
        gfx::DrawText(d3dFont, nullptr, withPeriod.Get(), -1, periodRect, format, 0);
        // Pixels become display fractions: a 200-pixel-wide text on an 800-pixel display gives
        // 0.25.
        extent.x = float(textRect.right) / float(this->GetDisplayMode().GetWidth());
        extent.y = float(periodRect.bottom) / float(this->GetDisplayMode().GetHeight());
    }
    this->profGUIGetTextExtent.StopAccum();
    return extent;
}
