#ifndef K_VIDEOQUAD_H
#define K_VIDEOQUAD_H
//------------------------------------------------------------------------------
/**
    @class kVideoQuad
    Draws the pictures of a video: a texture at the clip's size that each
    new picture is copied into, and a quad that shows it over a rectangle
    of the back buffer. It talks to the device directly, without effects,
    and leaves the render states it uses as it found them.
*/
#include "video/kdshowserver.h"

#include <string>

namespace gfx
{
class Device;
class Program;
class Texture;
class VertexDeclaration;
}
namespace vid
{
class Decoder;
}

class kVideoQuad
{
public:
    kVideoQuad();
    ~kVideoQuad();
    kVideoQuad(const kVideoQuad&) = delete;
    kVideoQuad& operator=(const kVideoQuad&) = delete;

    /// Makes the texture and the program; false with the reason.
    bool Setup(gfx::Device* device, int width, int height, std::string& outError);
    /// Copies the decoder's due picture into the texture.
    bool Upload(const vid::Decoder& decoder);
    /// Draws the picture over a rectangle of the render target, in pixels
    /// (inside a scene).
    void Draw(gfx::Device* device, const kDShowServer::Rect& rect);

private:
    void Release();

    gfx::Program* program;
    gfx::VertexDeclaration* declaration;
    gfx::Texture* texture;
    int width;
    int height;
};

#endif
