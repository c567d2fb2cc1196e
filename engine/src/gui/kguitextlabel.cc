/*
 * A label that draws a text string in a named font and colour inside its rectangle, shrunk by a
 * border. The font is looked up by name through kGuiFindFont with refFont, which SetFont
 * invalidates. GetTextFlags turns alignment, clipping, word break and vertical centring into
 * drawing flags. Subclasses also draw through RenderText: pressed text shifts by pressedOffset,
 * and blinking text alternates with blinkColor.
 */
#include "gui/kguitextlabel.h"
#include "kguifont.h"
#include "gui/kguiserver.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Registered under kguilabel, with the script commands from InitCmds.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextLabel");
    cl->SetInstanceSize(sizeof(kGuiTextLabel));
    ks->AddClass("kguilabel", cl);
    kGuiTextLabel::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextLabel);
}

/// Blinking texts show the blink colour in the second half of this period.
const double TextBlinkPeriod = 0.6;

} // namespace

const kClassModule kGuiTextLabel::Module = { "kguitextlabel", InitClass, NewObject };

kGuiTextLabel::kGuiTextLabel() :
    fontName("GuiDefault"),
    color(1.0f, 1.0f, 1.0f, 1.0f),
    blinkColor(0.9f, 0.9f, 0.9f, 1.0f),
    pressedOffset(0.0015f, 0.0015f),
    align(Center),
    border(0.005f, 0.0f),
    clipping(true),
    wordBreak(false),
    vCenter(true)
{
}

kGuiTextLabel::~kGuiTextLabel()
{
}

//------------------------------------------------------------------------------
void kGuiTextLabel::SetText(const char* t)
{
    k_assert(t);
    this->text = t;
}

const char* kGuiTextLabel::GetText() const
{
    return this->text.Get();
}

void kGuiTextLabel::SetFont(const char* name)
{
    k_assert(name);
    this->fontName = name;
    // The font is looked up again by the new name.
    this->refFont.Invalidate();
}

void kGuiTextLabel::SetColor(const vector4& c)
{
    this->color = c;
}

void kGuiTextLabel::SetInt(int value)
{
    kString s;
    s.SetInt(value);
    this->SetText(s.Get());
}

int kGuiTextLabel::GetInt() const
{
    // Base 10, reading leading digits: 42abc gives 42, and text that starts without a number gives
    // 0.
    return int(strtol(this->text.Get(), nullptr, 10));
}

kFont2* kGuiTextLabel::ValidateFont()
{
    return kGuiFindFont(this->refFont, this->fontName, "kGuiTextLabel", this->GetName());
}

uint kGuiTextLabel::GetTextFlags() const
{
    uint flags = 0;
    switch (this->align) {
    case Left: flags |= kGfxServer2::Left; break;
    case Right: flags |= kGfxServer2::Right; break;
    // Any alignment other than Left and Right, Center included, centres the text.
    default: flags |= kGfxServer2::Center; break;
    }
    if (!this->clipping) {
        flags |= kGfxServer2::NoClip;
    }
    if (this->wordBreak) {
        flags |= kGfxServer2::WordBreak;
    }
    if (this->vCenter) {
        flags |= kGfxServer2::VCenter;
    }
    return flags;
}

vector2 kGuiTextLabel::GetTextExtent()
{
    kFont2* font = this->ValidateFont();
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The previous font is restored, so measuring does not change the font that later drawing
    // uses.
    kFont2* previous = gfx->GetFont();
    gfx->SetFont(font);
    const vector2 extent = gfx->GetTextExtent(this->text);
    gfx->SetFont(previous);
    return extent;
}

//------------------------------------------------------------------------------
bool kGuiTextLabel::Render()
{
    if (!this->shown) {
        return false;
    }
    // The base label draws first, then the text goes over it unpressed.
    kGuiLabel::Render();
    this->RenderText(false);
    return true;
}

void kGuiTextLabel::RenderText(bool pressed)
{
    // Empty text returns before any font is looked up.
    if (this->text.IsEmpty()) {
        return;
    }
    kGfxServer2::Instance()->SetFont(this->ValidateFont());
    rectangle r = this->GetScreenSpaceRect();
    r.v0 += this->border;
    r.v1 -= this->border;
    vector4 c = this->color;
    // Pressed text moves by pressedOffset and never blinks. Blinking text uses blinkColor when the
    // time modulo 0.6 exceeds 0.3; at time 1.0 the remainder is 0.4, which selects blinkColor.
    if (pressed) {
        r.Move(this->pressedOffset);
    } else if (this->blinking
               && std::fmod(kGuiServer::Instance()->GetTime(), TextBlinkPeriod)
                      > TextBlinkPeriod * 0.5) {
        c = this->blinkColor;
    }
    kGuiServer::Instance()->DrawText(this->text.Get(), c, r, this->GetTextFlags());
}
