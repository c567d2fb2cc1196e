#ifndef K_SHADERARG_H
#define K_SHADERARG_H
//------------------------------------------------------------------------------
/**
    @class kShaderArg
    A typed shader parameter value: nothing (Void), a bool, an int, a float,
    four floats, a matrix or a texture. Only the member of the type counts:
    assignment copies it alone, and two arguments are equal when their types
    and those members are (floats compared exactly, textures by object).
*/
#include "kernel/kref.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"

class kTexture2;

/// Four floats without vector maths: a shader parameter's value.
struct float4
{
    float x;
    float y;
    float z;
    float w;
};

class kShaderArg
{
public:
    enum Type
    {
        Void = 0,
        Bool = 1,
        Int = 2,
        Float = 3,
        Float4 = 4,
        Matrix44 = 5,
        Texture = 6,
    };

    /// A Void argument.
    kShaderArg();
    explicit kShaderArg(bool val);
    explicit kShaderArg(int val);
    explicit kShaderArg(float val);
    explicit kShaderArg(const float4& val);
    explicit kShaderArg(const matrix44* val);
    explicit kShaderArg(kTexture2* val);
    kShaderArg(const kShaderArg& rhs);

    /// Copies the type and the member of that type (fatal for a bad type).
    kShaderArg& operator=(const kShaderArg& rhs);
    /// Fatal for a bad type.
    bool operator==(const kShaderArg& rhs) const;
    bool operator!=(const kShaderArg& rhs) const { return !(*this == rhs); }

    Type GetType() const { return this->type; }
    void SetBool(bool val);
    bool GetBool() const;
    void SetInt(int val);
    int GetInt() const;
    void SetFloat(float val);
    float GetFloat() const;
    void SetFloat4(const float4& val);
    const float4& GetFloat4() const;
    /// The same four floats as a vector4.
    void SetVector4(const vector4& val);
    vector4 GetVector4() const;
    /// Asserts a matrix.
    void SetMatrix44(const matrix44* val);
    matrix44 GetMatrix44() const;
    /// A Texture argument; null keeps no texture.
    void SetTexture(kTexture2* val);
    /// Null when no texture is kept.
    kTexture2* GetTexture() const;

private:
    Type type;
    union
    {
        bool b;
        int i;
        float f;
        float4 f4;
        float m[16];
    } v;
    kRef<kTexture2> tex;
};

#endif
