#include "gui/kguiclasses.h"
#include "gui/kguibutton.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguilabel.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwidget.h"
#include "gui/kguiwindow.h"

const kClassModule* const kGuiClasses[] = {
    &kGuiWidget::Module,
    &kGuiFormLayout::Module,
    &kGuiButton::Module,
    &kGuiLabel::Module,
    &kGuiTextLabel::Module,
    &kGuiTextButton::Module,
    &kGuiWindow::Module,
    &kGuiClientWindow::Module,
    &kGuiSkin::Module,
    &kGuiServer::Module,
    nullptr,
};
