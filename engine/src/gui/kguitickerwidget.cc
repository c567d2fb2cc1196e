/*
 * A text label whose text scrolls from the right edge of its rectangle toward the left at a set
 * speed, once per Restart. Restart stamps the start time, and each Render moves the text by the
 * elapsed time times the speed. A run is marked finished once the text has passed fully left of x
 * = 0. The widget starts finished, so it draws nothing until the first Restart.
 */
#include "gui/kguitickerwidget.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTickerWidget");
    cl->SetInstanceSize(sizeof(kGuiTickerWidget));
    ks->AddClass("kguitextlabel", cl);
    kGuiTickerWidget::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTickerWidget);
}

void n_setscrollspeed(kRoot* o, kCmd* cmd)
{
    static_cast<kGuiTickerWidget*>(o)->SetScrollSpeed(cmd->In()->GetF());
}

void n_getscrollspeed(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(static_cast<kGuiTickerWidget*>(o)->GetScrollSpeed());
}

void n_restart(kRoot* o, kCmd* /*cmd*/)
{
    static_cast<kGuiTickerWidget*>(o)->Restart();
}

} // namespace

const kClassModule kGuiTickerWidget::Module = { "kguitickerwidget", InitClass, NewObject };

void kGuiTickerWidget::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setscrollspeed_f", K_FOURCC('S', 'S', 'C', 'S'), n_setscrollspeed);
    cl->AddCmd("f_getscrollspeed_v", K_FOURCC('G', 'S', 'C', 'S'), n_getscrollspeed);
    cl->AddCmd("v_restart_v", K_FOURCC('R', 'E', 'S', 'T'), n_restart);
    cl->EndCmds();
}

kGuiTickerWidget::kGuiTickerWidget() :
    scrollSpeed(3.0f),
    startTime(0.0),
    extentDirty(true),
    finished(true),
    restartPending(true)
{
}

kGuiTickerWidget::~kGuiTickerWidget()
{
}

void kGuiTickerWidget::SetText(const char* t)
{
    kGuiTextLabel::SetText(t);
    // The cached text width is measured again at the next Render, with the label's font set.
    this->extentDirty = true;
}

void kGuiTickerWidget::SetScrollSpeed(float speed)
{
    // Only a positive speed is accepted.
    k_assert(speed > 0.0f);
    this->scrollSpeed = speed;
}

void kGuiTickerWidget::Restart()
{
    this->finished = false;
    this->restartPending = false;
    this->startTime = kTimeServer::Instance()->GetTime();
}

bool kGuiTickerWidget::Render()
{
    if (!this->shown) {
        return false;
    }
    if (this->text.IsEmpty() || this->finished) {
        return true;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetFont(this->ValidateFont());
    const double now = kTimeServer::Instance()->GetTime();
    const rectangle r = this->GetScreenSpaceRect();
    if (this->restartPending) {
        this->startTime = now;
        this->restartPending = false;
    }
    if (this->extentDirty) {
        this->textExtent = gfx->GetTextExtent(this->text);
        this->extentDirty = false;
    }
    const double elapsed = now - this->startTime;
    // Before the start the text waits at the right edge.
    float x = r.v1.x;
    // Example: a right edge of 0.8, a speed of 0.1 per time unit and 2 units elapsed give x = 0.6.
    if (elapsed > 0.0 && this->scrollSpeed > 0.0f) {
        x = float(r.v1.x - elapsed * this->scrollSpeed);
    }
    // The run ends only when the text's right end is left of 0, not left of the rectangle's left
    // edge.
    if (x < -this->textExtent.x) {
        this->finished = true;
        return true;
    }
    // The draw area is cut at the rectangle's right edge, so text entering from the right is
    // clipped there.
    const float x1 = x + this->textExtent.x < r.v1.x ? x + this->textExtent.x : r.v1.x;
    kGuiServer::Instance()->DrawText(this->text.Get(), this->color,
                                     rectangle(x, r.v0.y, x1, r.v1.y),
                                     kGfxServer2::Left | kGfxServer2::VCenter);
    return true;
}
