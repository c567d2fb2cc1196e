#ifndef K_FONT2_H
#define K_FONT2_H
//------------------------------------------------------------------------------
/**
    @class kFont2
    A font resource: the typeface that text drawing and text measuring of the
    graphics server use (SetFont). The device server's subclass holds the
    device font.
*/
#include "resource/kresource.h"

class kFont2 : public kResource
{
public:
    /// The class module of kfont2.
    static const kClassModule Module;
};

#endif
