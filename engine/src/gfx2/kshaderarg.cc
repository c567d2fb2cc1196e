/*
 * A shader argument is a tagged value. The type names which member of v holds a bool, an int, a
 * float, four floats or sixteen matrix floats; a texture is kept in its own tex member. Each
 * setter writes its value and switches the type. Getters read their member without checking the
 * type, so callers must ask for the kind last set. Copying and comparison go by type.
 */
#include "gfx2/kshaderarg.h"
#include "gfx2/ktexture2.h"
#include "kernel/ktypes.h"

#include <cstring>

kShaderArg::kShaderArg() :
    type(Void)
{
    // With v zeroed, a getter read before any setter returns zeros rather than whatever was left
    // in memory.
    memset(&this->v, 0, sizeof(this->v));
}

kShaderArg::kShaderArg(bool val) :
    kShaderArg()
{
    this->SetBool(val);
}

kShaderArg::kShaderArg(int val) :
    kShaderArg()
{
    this->SetInt(val);
}

kShaderArg::kShaderArg(float val) :
    kShaderArg()
{
    this->SetFloat(val);
}

kShaderArg::kShaderArg(const float4& val) :
    kShaderArg()
{
    this->SetFloat4(val);
}

kShaderArg::kShaderArg(const matrix44* val) :
    kShaderArg()
{
    this->SetMatrix44(val);
}

kShaderArg::kShaderArg(kTexture2* val) :
    kShaderArg()
{
    this->SetTexture(val);
}

// Starts from the zeroed default, so any bytes of v that operator= does not copy for rhs's type
// stay zero.
kShaderArg::kShaderArg(const kShaderArg& rhs) :
    kShaderArg()
{
    *this = rhs;
}

kShaderArg& kShaderArg::operator=(const kShaderArg& rhs)
{
    this->type = rhs.type;
    switch (rhs.type) {
        case Void:
            break;
        case Bool:
            this->v.b = rhs.v.b;
            break;
        case Int:
        case Float:
            // Both are one 32-bit value.
            this->v.i = rhs.v.i;
            break;
        case Float4:
            this->v.f4 = rhs.v.f4;
            break;
        case Matrix44:
            memcpy(this->v.m, rhs.v.m, sizeof(this->v.m));
            break;
        case Texture:
            this->tex = rhs.tex;
            break;
        default:
            kError("kShaderArg::operator=(): Invalid argument type!");
    }
    return *this;
}

bool kShaderArg::operator==(const kShaderArg& rhs) const
{
    if (this->type != rhs.type) {
        return false;
    }
    switch (this->type) {
        case Void:
            return true;
        case Bool:
            return this->v.b == rhs.v.b;
        case Int:
            return this->v.i == rhs.v.i;
        case Float:
            // Floats compare by value: 0.0 and -0.0 are equal, and a NaN argument never equals
            // itself, even though operator= copied it bit for bit through v.i.
            return this->v.f == rhs.v.f;
        case Float4:
            return this->v.f4.x == rhs.v.f4.x && this->v.f4.y == rhs.v.f4.y && this->v.f4.z == rhs.v.f4.z &&
                   this->v.f4.w == rhs.v.f4.w;
        case Matrix44:
            for (int i = 0; i < 16; i++) {
                if (this->v.m[i] != rhs.v.m[i]) {
                    return false;
                }
            }
            return true;
        case Texture:
            // Textures compare by the pointer GetTexture gives, so two invalid references both
            // come back as null and count as equal.
            return this->GetTexture() == rhs.GetTexture();
        default:
            kError("kShaderArg::operator==(): Invalid kShaderArg type!");
    }
}

void kShaderArg::SetBool(bool val)
{
    this->type = Bool;
    this->v.b = val;
}

bool kShaderArg::GetBool() const
{
    return this->v.b;
}

void kShaderArg::SetInt(int val)
{
    this->type = Int;
    this->v.i = val;
}

int kShaderArg::GetInt() const
{
    return this->v.i;
}

void kShaderArg::SetFloat(float val)
{
    this->type = Float;
    this->v.f = val;
}

float kShaderArg::GetFloat() const
{
    return this->v.f;
}

void kShaderArg::SetFloat4(const float4& val)
{
    this->type = Float4;
    this->v.f4 = val;
}

const float4& kShaderArg::GetFloat4() const
{
    return this->v.f4;
}

void kShaderArg::SetVector4(const vector4& val)
{
    this->SetFloat4(float4{ val.x, val.y, val.z, val.w });
}

vector4 kShaderArg::GetVector4() const
{
    return vector4(this->v.f4.x, this->v.f4.y, this->v.f4.z, this->v.f4.w);
}

void kShaderArg::SetMatrix44(const matrix44* val)
{
    k_assert(val);
    this->type = Matrix44;
    // Copies the matrix's sixteen floats in memory order, starting at m[0][0]; the argument keeps
    // no pointer to val.
    memcpy(this->v.m, &val->m[0][0], sizeof(this->v.m));
}

matrix44 kShaderArg::GetMatrix44() const
{
    matrix44 result;
    memcpy(&result.m[0][0], this->v.m, sizeof(this->v.m));
    return result;
}

void kShaderArg::SetTexture(kTexture2* val)
{
    this->type = Texture;
    this->tex = val;
}

kTexture2* kShaderArg::GetTexture() const
{
    return this->tex.IsValid() ? this->tex.Get() : nullptr;
}
