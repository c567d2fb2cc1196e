#ifndef K_D3D9SHADERINCLUDE_H
#define K_D3D9SHADERINCLUDE_H
//------------------------------------------------------------------------------
/**
    @class kD3D9ShaderInclude
    Reads the files an effect includes through the file server: first by
    the name as written (an assign, or a path of its own), then relative to
    the directory of the effect file. The bytes handed out live until Close.
*/
#include "platform/gfx/effect/gfxeffect.h"
#include "util/kstring.h"

class kD3D9ShaderInclude : public gfx::EffectInclude
{
public:
    /// sourceFileDir: the effect file's directory.
    explicit kD3D9ShaderInclude(const kString& sourceFileDir);
    ~kD3D9ShaderInclude() override = default;

    gfx::Result Open(IncludeType type, const char* name, const void* parentData, const void** outData,
                     uint32_t* outBytes) override;
    gfx::Result Close(const void* data) override;

private:
    kString shaderDir;
};

#endif
