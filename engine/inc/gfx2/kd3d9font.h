#ifndef K_D3D9FONT_H
#define K_D3D9FONT_H
//------------------------------------------------------------------------------
/**
    @class kD3D9Font
    The font of the Direct3D 9 server: the layer's font (a glyph atlas, see
    platform/gfx/font/gfxfont.h) made from the description on the server's
    device.

    - Height: the server's font scale times the description's height,
      truncated, and at least the server's smallest font height.
    - Weight: thin 100, light 300, normal 400, bold 700, extra bold 800,
      anything else 0 (any weight).
    - A font file named by the description is registered while the font is
      loaded (read through the file server); the same file named by two
      fonts is registered twice and unregistered twice. The file that was
      registered is the one unregistered, even when the description
      changed in between.

    A font file that cannot be registered stops the program (an assertion)
    after a line naming the file. A device font that cannot be made (no
    face for the typeface, nor a fallback) does not load, after a line
    naming the typeface.
*/
#include "gfx2/kfont2.h"
#include "kernel/kautoref.h"

namespace gfx
{
class Font;
}

class kD3D9Server;

class kD3D9Font : public kFont2
{
public:
    kD3D9Font();
    /// Unloads a loaded font.
    ~kD3D9Font() override;

    void OnLost() override;
    void OnRestored() override;

    /// The layer's font for drawing and measuring; null when not loaded.
    gfx::Font* GetD3DFont() const;

    /// The class module of kd3d9font.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// Registers the font file; returns its number of faces (0: none).
    int RegisterFontFile(const kString& mangledPath);
    /// Unregisters the font file registered by loading, if any.
    void UnregisterFontFile();

    kAutoRef<kD3D9Server> refGfxServer;
    gfx::Font* d3dFont;
    /// The mangled path of the font file registered while loaded.
    kString registeredFile;
};

//------------------------------------------------------------------------------
inline gfx::Font* kD3D9Font::GetD3DFont() const
{
    return this->d3dFont;
}

#endif
