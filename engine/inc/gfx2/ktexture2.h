#ifndef K_TEXTURE2_H
#define K_TEXTURE2_H
//------------------------------------------------------------------------------
/**
    @class kTexture2
    A texture resource: an image that shaders sample, or a render target that
    the graphics server draws into (SetRenderTarget). The device server's
    subclass holds the device texture.
*/
#include "resource/kresource.h"

class kTexture2 : public kResource
{
public:
    /// The class module of ktexture2.
    static const kClassModule Module;
};

#endif
