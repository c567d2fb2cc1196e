#ifndef K_GUIFONT_H
#define K_GUIFONT_H
//------------------------------------------------------------------------------
/**
    How text widgets find their font: by name among the resource server's
    fonts (the GUI server's and those scripts add), once, keeping it in a
    reference that clears when the font goes away.
*/
#include "kernel/kref.h"
#include "util/kstring.h"

class kFont2;

/// The font held by ref, looked up by name when ref is empty. A name that
/// no font has is the fatal error "<kind> <widget>: Unknown font '<name>'!".
kFont2* kGuiFindFont(kRef<kFont2>& ref, const kString& fontName, const char* kind,
                     const char* widgetName);

#endif
