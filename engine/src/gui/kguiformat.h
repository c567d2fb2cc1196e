#ifndef K_GUIFORMAT_H
#define K_GUIFORMAT_H
//------------------------------------------------------------------------------
/**
    Number labels of the slider groups print their value through a format
    that a caller or a script gives. The format is used safely: it may hold
    one conversion, and the conversion decides how the value is passed
    (d i o u x X c as an integer, truncated; e E f F g G a A as a double).
    Further conversions, and conversions of other kinds (s, p, n, "*"
    widths), are printed literally; a format without a conversion is
    printed as it is ("%%" stays one "%"). The result is cut at 1023
    characters.
*/
#include "util/kstring.h"

kString kGuiFormatValue(const char* format, double value);

#endif
