#ifndef K_ARTSKIN_H
#define K_ARTSKIN_H
//------------------------------------------------------------------------------
/**
    The game's GUI skin: every brush of the art list drawn by code, the
    small ones packed into one atlas ("textures:gui/game.dds"), each full
    screen page in a texture of its own ("textures:gui/screens/<brush>.dds"),
    and the script "home:export/gui/gameskin.tcl" that creates the skin
    "game" with all of them and makes it the current skin. Also the
    loading picture "textures:texts/start.dds" and the menu textures of the
    art list. Lettering uses Debian's free typefaces.
*/
#include "kartfiles.h"

void kArtMakeSkin(kArtFiles& files);

#endif
