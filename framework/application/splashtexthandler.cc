/*
 * Adds a centred text label to the menu state. On entry it creates a kguitextlabel named textLabel
 * under the GUI root window and gives it the localized text in white, in the large font. It keeps
 * the label in refTextLabel until OnStateLeave or the destructor releases it. With no text or no
 * root window, the state runs as a plain menu.
 */
#include "application/splashtexthandler.h"
#include "gui/kguiserver.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"
#include "locale/klocaleserver.h"

TOLL_IMPLEMENT_RTTI(Application::SplashTextHandler, Application::MenuHandler)

namespace Application
{

//------------------------------------------------------------------------------
SplashTextHandler::~SplashTextHandler()
{
    this->ReleaseLabel();
}

//------------------------------------------------------------------------------
void
SplashTextHandler::OnStateEnter(const kString& prevState)
{
    MenuHandler::OnStateEnter(prevState);
    // With no text set, no label is made and the state behaves like MenuHandler.
    if (this->text.IsEmpty()) {
        return;
    }
    kGuiWindow* root = kGuiServer::Instance()->GetRootWindowPointer();
    if (!root) {
        kPrintf("SplashTextHandler: no GUI root window to show '%s' in\n", this->text.Get());
        return;
    }
    kKernelServer* ks = kKernelServer::Instance();
    // Pushing the root as the current node makes New create the label as its child; PopCwd
    // restores the previous node before anything else runs.
    ks->PushCwd(root);
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(ks->New("kguitextlabel", "textLabel"));
    ks->PopCwd();
    this->refTextLabel = label;
    // text is used as a locale key; the label shows what the locale server answers for it.
    label->SetText(kLocaleServer::Instance()->GetLocaleText(this->text.Get()));
    label->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    label->SetFont("FontLarge");
    const vector2 size = label->GetTextExtent();
    // Centres the label on 0.5: an extent of 0.4 by 0.1 gives a top-left of 0.3, 0.45 and a
    // rectangle reaching 0.7, 0.55.
    const vector2 topLeft(0.5f - size.x * 0.5f, 0.5f - size.y * 0.5f);
    label->SetRect(rectangle(topLeft, topLeft + size));
    label->Show();
}

//------------------------------------------------------------------------------
void
SplashTextHandler::OnStateLeave(const kString& nextState)
{
    // The label is released before the base class leaves the state.
    this->ReleaseLabel();
    MenuHandler::OnStateLeave(nextState);
}

//------------------------------------------------------------------------------
void
SplashTextHandler::ReleaseLabel()
{
    // The validity check makes a second call harmless, so both OnStateLeave and the destructor can
    // call this.
    if (this->refTextLabel.IsValid()) {
        this->refTextLabel->Release();
        this->refTextLabel.Invalidate();
    }
}

} // namespace Application
