#ifndef K_SHADER2_H
#define K_SHADER2_H
//------------------------------------------------------------------------------
/**
    @class kShader2
    A shader resource: the effect that draws what the graphics server binds
    (SetShader). The device server's subclass holds the compiled effect.
*/
#include "resource/kresource.h"

class kShader2 : public kResource
{
public:
    /// The class module of kshader2.
    static const kClassModule Module;
};

#endif
