/*
 * Gathers the class modules of the GUI widgets and the GUI server into one table so they can be
 * handed over together. Each entry is the Module object a class defines, holding its class name,
 * its InitClass function and its NewObject factory, as kGuiClientWindow, kGuiCmdEntry and
 * kGuiColorAdjust show. The includes are here only to make each Module visible, so a new GUI class
 * needs both its header included and an entry in the table.
 */
#include "gui/kguiclasses.h"
#include "gui/kguiadjustdisplaywindow.h"
#include "gui/kguibar.h"
#include "gui/kguibutton.h"
#include "gui/kguicanvas.h"
#include "gui/kguicategorybrowser.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguicheckbuttongroup.h"
#include "gui/kguicheckbuttongroup2.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguicmdentry.h"
#include "gui/kguicoloradjust.h"
#include "gui/kguicoloradjustwindow.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguicolorpicker.h"
#include "gui/kguicolorslidergroup.h"
#include "gui/kguiconsolewindow.h"
#include "gui/kguicontextmenu.h"
#include "gui/kguidiagramcanvas.h"
#include "gui/kguidirlister.h"
#include "gui/kguidockwindow.h"
#include "gui/kguidragbox.h"
#include "gui/kguifadeouttextlabel.h"
#include "gui/kguifiledialog.h"
#include "gui/kguiformlayout.h"
#include "gui/kguigraphicsbrowserwindow.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiipaddressentry.h"
#include "gui/kguilabel.h"
#include "gui/kguimessagebox.h"
#include "gui/kguiscenecontrolwindow.h"
#include "gui/kguiserver.h"
#include "gui/kguisettingsform.h"
#include "gui/kguiskin.h"
#include "gui/kguislide.h"
#include "gui/kguislider2.h"
#include "gui/kguislideshow.h"
#include "gui/kguisysteminfowindow.h"
#include "gui/kguitabbedlayout.h"
#include "gui/kguitexbrowserwindow.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"
#include "gui/kguitextureview.h"
#include "gui/kguitextview.h"
#include "gui/kguitextwindow.h"
#include "gui/kguitickerwidget.h"
#include "gui/kguitooltip.h"
#include "gui/kguiwatcherwindow.h"
#include "gui/kguiwidget.h"
#include "gui/kguiwindow.h"

// The table ends with nullptr, so a reader walks it until that entry instead of using a count, and
// new entries belong before it. Each base named by the InitClass functions shown here (kguiwindow,
// kguitextview and kguiformlayout) appears in the table before the class that names it.
const kClassModule* const kGuiClasses[] = {
    &kGuiWidget::Module,
    &kGuiFormLayout::Module,
    &kGuiSlider2::Module,
    &kGuiButton::Module,
    &kGuiLabel::Module,
    &kGuiTextLabel::Module,
    &kGuiFadeOutTextLabel::Module,
    &kGuiTextButton::Module,
    &kGuiTextEntry::Module,
    &kGuiIpAddressEntry::Module,
    &kGuiCheckButton::Module,
    &kGuiBar::Module,
    &kGuiCheckButtonGroup::Module,
    &kGuiCheckButtonGroup2::Module,
    &kGuiTextView::Module,
    &kGuiTextTable::Module,
    &kGuiCmdEntry::Module,
    &kGuiTextureView::Module,
    &kGuiWindow::Module,
    &kGuiClientWindow::Module,
    &kGuiContextMenu::Module,
    &kGuiToolTip::Module,
    &kGuiDirLister::Module,
    &kGuiHoriSliderGroup::Module,
    &kGuiColorSliderGroup::Module,
    &kGuiFileDialog::Module,
    &kGuiSkin::Module,
    &kGuiTickerWidget::Module,
    &kGuiTabbedLayout::Module,
    &kGuiMessageBox::Module,
    &kGuiServer::Module,
    &kGuiDragBox::Module,
    &kGuiColorAdjust::Module,
    &kGuiColorLabel::Module,
    &kGuiColorAdjustWindow::Module,
    &kGuiColorPicker::Module,
    &kGuiSlide::Module,
    &kGuiSlideShow::Module,
    &kGuiCanvas::Module,
    &kGuiCategoryBrowser::Module,
    &kGuiConsoleWindow::Module,
    &kGuiDiagramCanvas::Module,
    &kGuiDockWindow::Module,
    &kGuiGraphicsBrowserWindow::Module,
    &kGuiSystemInfoWindow::Module,
    &kGuiTexBrowserWindow::Module,
    &kGuiTextWindow::Module,
    &kGuiWatcherWindow::Module,
    &kGuiAdjustDisplayWindow::Module,
    &kGuiSceneControlWindow::Module,
    &kGuiSettingsForm::Module,
    nullptr,
};
