/*
 * Registers the engine's classes and the GUI's classes with the kernel, and wires a few hooks that
 * cross modules. Each module exports a nullptr-terminated list of class modules. kEnginePackage
 * and kGuiPackage gather those lists and hand them to kAddModulesInOrder, together with a
 * nullptr-terminated list of class names. Once the engine classes are added, the input server and
 * the render path passes receive the console's trigger and render hooks. The GUI package instead
 * installs its renderer before adding its classes.
 */
#include "package/kenginepackage.h"
#include "anim2/kanim2classes.h"
#include "audio3/kaudio3classes.h"
#include "file/kfileclasses.h"
#include "locale/klocaleclasses.h"
#include "misc/kmiscclasses.h"
#include "particle/kparticleclasses.h"
#include "renderpath/krppass.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguiclasses.h"
#include "gui/kguiserver.h"
#include "input/kinputclasses.h"
#include "input/kinputserver.h"
#include "misc/kconserver.h"
#include "script/kscriptclasses.h"
#include "shadow2/kshadow2classes.h"
#include "variable/kvariableclasses.h"
#include "video/kvideoclasses.h"

// Gives the order of class names handed to kAddModulesInOrder. Where an InitClass shown here names
// a parent through AddClass, the parent comes first: kprefserver precedes kwin32prefserver.
const char* const kEngineClassOrder[] = {
    "kbinscriptserver", "ktclserver", "kkpkfileserver", "ksharedmemory",
    "kramfileserver", "kvariableserver", "kinputserver", "kresourceserver",
    "kresource", "kresourcebundle", "kresourceloader", "kmesh2",
    "kmesharray", "ktexture2", "kshader2", "kfont2",
    "kinstancestream", "kgfxserver2", "ksceneserver", "kscenenode",
    "ktransformnode", "klodnode", "kabstractshadernode", "kabstractcameranode",
    "kcameranode", "kclippingcameranode", "kreflectioncameranode", "kmaterialnode",
    "klightnode", "kshapenode", "kblendshapenode", "ksubdivshapenode",
    "kanimator", "kshaderanimator", "kvectoranimator", "ktransformanimator",
    "kuvanimator", "ktransformcurveanimator", "kblendshapeanimator", "kintanimator",
    "kfloatanimator", "kskinanimator", "kskinshapenode", "kanimationserver",
    "kanimation", "kmemoryanimation", "kconserver", "kcaptureserver",
    "kaudioserver3", "ksoundresource", "ksound3", "kswingshapenode",
    "kparticleserver", "kparticleshapenode", "kvideoserver", "kshadownode",
    "kshadowskinshapenode", "kprefserver", "kwin32prefserver", "kshadowserver2",
    "kshadowcaster2", "kstaticshadowcaster2", "kskinnedshadowcaster2", "klocaleserver",
    nullptr,
};

void kEnginePackage(kKernelServer* ks)
{
    // One list per engine module, added as the modules land.
    const kClassModule* const* const lists[] = {
        kScriptClasses,
        kVariableClasses,
        kFileClasses,
        kMiscClasses,
        kLocaleClasses,
        kResourceClasses,
        kGfx2Classes,
        kAnim2Classes,
        kInputClasses,
        kAudio3Classes,
        kSceneClasses,
        kParticleClasses,
        kShadow2Classes,
        kVideoClasses,
        nullptr,
    };
    kAddModulesInOrder(ks, kEngineClassOrder, lists);
    // The console sits below the input server, which calls it each frame.
    kInputServer::SetConsoleTrigger(kConServer::InputTrigger);
    // This pairs with the trigger above: the console is driven from the input server and drawn by
    // render path passes.
    kRpPass::SetConsoleRenderer(kConServer::RenderHook);
}

// Uses the same form as kEngineClassOrder, ended by nullptr, for the GUI classes.
const char* const kGuiClassOrder[] = {
    "kguiwidget", "kguiformlayout", "kguislider2", "kguibutton",
    "kguilabel", "kguitextlabel", "kguifadeouttextlabel", "kguitextbutton",
    "kguitextentry", "kguiipaddressentry", "kguicheckbutton", "kguibar",
    "kguicheckbuttongroup", "kguicheckbuttongroup2", "kguitextview", "kguitexttable",
    "kguicmdentry", "kguitextureview", "kguiwindow", "kguiclientwindow",
    "kguiconsolewindow", "kguidockwindow", "kguicontextmenu", "kguitexbrowserwindow",
    "kguiwatcherwindow", "kguisysteminfowindow", "kguitooltip", "kguidirlister",
    "kguicategorybrowser", "kguihorislidergroup", "kguicolorslidergroup", "kguifiledialog",
    "kguiskin", "kguitickerwidget", "kguitabbedlayout", "kguimessagebox",
    "kguiserver", "kguicanvas", "kguidiagramcanvas", "kguigraphicsbrowserwindow",
    "kguidragbox", "kguiadjustdisplaywindow", "kguitextwindow", "kguisettingsform",
    "kguiscenecontrolwindow", "kguicoloradjust", "kguicolorlabel", "kguicoloradjustwindow",
    "kguicolorpicker", "kguislide", "kguislideshow",
    nullptr,
};

namespace
{

/// What a render path pass with drawGui draws: the GUI, once it exists.
void RenderGui()
{
    // A pass may render while no GUI server exists, and then nothing is drawn.
    if (kGuiServer::HasInstance()) {
        kGuiServer::Instance()->Render();
    }
}

} // namespace

void kGuiPackage(kKernelServer* ks)
{
    // The renderer is installed first; since RenderGui checks for a GUI server itself, the hook
    // does nothing until one exists.
    kRpPass::SetGuiRenderer(RenderGui);
    // One list per GUI module part, added as the parts land.
    const kClassModule* const* const lists[] = {
        kGuiClasses,
        nullptr,
    };
    kAddModulesInOrder(ks, kGuiClassOrder, lists);
}
