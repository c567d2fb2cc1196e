#ifndef RS_APPLICATION_RSGUIPACKAGE_H
#define RS_APPLICATION_RSGUIPACKAGE_H
//------------------------------------------------------------------------------
/**
    The game's GUI class package: the script classes of the game's screens
    ("rsingamemenu", "rsmainmenu", "rsstatuswindow", "rshighscoregui",
    "rscreditmenugui", "rsassaymenumaingui", "rsmissionoptionmenu",
    "rshelpmenugui", "rslevelendgui", "rsonscreengui", in this order). The
    list holds the screens that exist; each is entered in its place when
    it is built.
*/
#include "kernel/kclassmodule.h"

/// The package's class modules in registration order, null-terminated.
extern const kClassModule* const RsGuiClasses[];

/// Registers the game's GUI classes.
void RsGuiPackage(kKernelServer* ks);

#endif
