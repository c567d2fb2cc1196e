#ifndef K_ABSTRACTSHADERNODE_H
#define K_ABSTRACTSHADERNODE_H
//------------------------------------------------------------------------------
/**
    @class kAbstractShaderNode
    A transform node with shader parameter values: textures (one per
    parameter, loaded by file name through the graphics server), ints,
    floats and vectors, kept in the order first set, and four texture-layer
    transforms that are stored and saved. A parameter name that the shader
    state table does not know is warned about and ignored.

    Script class "kabstractshadernode".
*/
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshaderparams.h"
#include "gfx2/kshaderstate.h"
#include "gfx2/ktexture2.h"
#include "kernel/kref.h"
#include "mathlib/vector2.h"
#include "scene/ktransformnode.h"
#include "util/kstring.h"

class kAbstractShaderNode : public kTransformNode
{
public:
    kAbstractShaderNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Loads every texture whose parameter is used; a failed texture does
    /// not fail the node.
    bool LoadResources() override;
    void UnloadResources() override;
    /// True for every parameter here.
    virtual bool IsShaderParameterUsed(kShaderState::Param param);

    //--- textures -----------------------------------------------------------------------
    /// Names the texture of a parameter; replacing one releases the old
    /// texture at once. Clears resourcesValid.
    void SetTexture(kShaderState::Param param, const char* texName);
    /// The texture's file name, or null.
    const char* GetTexture(kShaderState::Param param) const;

    //--- values -----------------------------------------------------------------------
    void SetInt(kShaderState::Param param, int val);
    int GetInt(kShaderState::Param param) const;
    void SetFloat(kShaderState::Param param, float val);
    float GetFloat(kShaderState::Param param) const;
    void SetVector(kShaderState::Param param, const vector4& val);
    vector4 GetVector(kShaderState::Param param) const;
    /// Whether the node holds a value for the parameter.
    bool HasParam(kShaderState::Param param) const;
    const kShaderParams& GetShaderParams() const;
    kShaderParams& GetShaderParams();

    //--- texture-layer transforms (layer below MaxTextureStages) ------------------------
    void SetUvPos(int layer, const vector2& p);
    const vector2& GetUvPos(int layer) const;
    void SetUvEuler(int layer, const vector2& e);
    const vector2& GetUvEuler(int layer) const;
    void SetUvScale(int layer, const vector2& s);
    const vector2& GetUvScale(int layer) const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bool LoadTexture(int index);
    void UnloadTexture(int index);
    /// Prints the warning and returns false for InvalidParameter.
    bool CheckParam(kShaderState::Param param) const;

    struct TexNode
    {
        TexNode() : shaderParameter(kShaderState::InvalidParameter) {}
        kShaderState::Param shaderParameter;
        kString texName;
        kRef<kTexture2> refTexture;
    };
    struct UvTransform
    {
        UvTransform() : scale(1.0f, 1.0f), flags(0) {}
        vector2 pos;
        vector2 euler;
        vector2 scale;
        uchar flags;
    };
    enum
    {
        UvDirty = (1 << 0),
    };

    kArray<TexNode> texNodeArray;
    UvTransform uvTransform[kGfxServer2::MaxTextureStages];
    kShaderParams shaderParams;
};

#endif
