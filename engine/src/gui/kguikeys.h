#ifndef K_GUIKEYS_H
#define K_GUIKEYS_H
//------------------------------------------------------------------------------
/**
    The keyboard's key codes that GUI widgets react to: the channel numbers
    of the keyboard device (keyb0), which key events carry as their index.
*/
enum kGuiKey
{
    kGuiKeyBack = 4,
    kGuiKeyTab = 5,
    kGuiKeyReturn = 6,
    kGuiKeyShift = 7,
    kGuiKeyControl = 8,
    kGuiKeyEscape = 12,
    kGuiKeySpace = 13,
    kGuiKeyEnd = 16,
    kGuiKeyHome = 17,
    kGuiKeyLeft = 18,
    kGuiKeyUp = 19,
    kGuiKeyRight = 20,
    kGuiKeyDown = 21,
    kGuiKeyInsert = 26,
    kGuiKeyDelete = 27,
    /// The digits 1 to 9, then 0.
    kGuiKeyFirstDigit = 29,
    kGuiKeyLastDigit = 38,
    /// The letters a to z.
    kGuiKeyFirstLetter = 39,
    kGuiKeyLastLetter = 64,
};

#endif
