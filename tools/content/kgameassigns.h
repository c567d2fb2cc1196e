#ifndef K_GAMEASSIGNS_H
#define K_GAMEASSIGNS_H
//------------------------------------------------------------------------------
/**
    Points "home:" and "proj:" at a source tree and sets the game's assigns
    below it (those of the start-up script, and "levels:"), so that the content generators,
    their checks and their tests read and write where the game looks.
*/
#include <string>

void kSetGameAssigns(const std::string& root);

#endif
