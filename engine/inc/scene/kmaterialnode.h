#ifndef K_MATERIALNODE_H
#define K_MATERIALNODE_H
//------------------------------------------------------------------------------
/**
    @class kMaterialNode
    A shader node whose shader is an alias of the render path's shader
    table; the entry's bucket index chooses the scene server's bucket for the
    node. An alias that the render path lacks is logged once per load and
    leaves the node in no bucket (shader index -1). Textures the shader does
    not use are not loaded.

    Script class "kmaterialnode".
*/
#include "gfx2/kshader2.h"
#include "scene/kabstractshadernode.h"

class kMaterialNode : public kAbstractShaderNode
{
public:
    kMaterialNode();

    bool SaveCmds(kPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShader() const override;
    /// Binds the shader on the graphics server.
    bool ApplyShader(kSceneServer* sceneServer) override;
    /// Runs the shader animators, then hands the node's parameters and the
    /// render context's overrides (which win) to the shader.
    bool RenderShader(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    /// Goes to the shader, not to the children.
    void UpdateInstStreamDecl(kInstanceStream::Declaration& decl) override;
    bool IsShaderParameterUsed(kShaderState::Param param) override;

    /// The alias; takes effect when the resources are next loaded.
    void SetShader(const char* name);
    const char* GetShader() const;
    /// The bucket index (loading the resources first when invalid); -1 when
    /// the render path has no such alias.
    int GetShaderIndex();

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bool LoadShader();

    kString shaderName;
    int shaderIndex;
    kRef<kShader2> refShader;
};

#endif
