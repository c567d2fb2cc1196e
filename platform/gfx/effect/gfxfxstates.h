#ifndef PLATFORM_GFX_EFFECT_GFXFXSTATES_H
#define PLATFORM_GFX_EFFECT_GFXFXSTATES_H
//------------------------------------------------------------------------------
/**
    The states a kfx pass or sampler block may set (inside the effect system
    only): their names, what they set on the device and which values they
    take. Names of states and values are not case sensitive.
*/
#include "platform/gfx/gfxtypes.h"

#include <string>

namespace gfx
{
namespace fx
{

enum StateKind
{
    STATE_RENDER,
    /// A sampler state: in a pass of sampler [i], in a sampler block of its own.
    STATE_SAMPLER,
    STATE_STAGE,
    /// Texture[i] of a pass, Texture of a sampler block.
    STATE_TEXTURE,
    STATE_TRANSFORM,
    STATE_MATERIAL,
    STATE_VERTEXPROGRAM,
    STATE_FRAGMENTPROGRAM,
};

/// What a state's value is made from.
enum ValueKind
{
    /// An integer or a value name.
    VALUE_UINT,
    VALUE_BOOL,
    /// Set as the float's bits.
    VALUE_FLOAT,
    /// 0xAARRGGBB; a float4 parameter is converted.
    VALUE_COLOR,
    /// Four floats (material colours).
    VALUE_VECTOR,
    VALUE_MATRIX,
    VALUE_TEXTURE,
    VALUE_PROGRAM,
};

enum MaterialPart
{
    MATERIAL_DIFFUSE,
    MATERIAL_AMBIENT,
    MATERIAL_SPECULAR,
    MATERIAL_EMISSIVE,
    MATERIAL_POWER,
};

struct NamedValue
{
    const char* name;
    uint32_t value;
};

struct StateInfo
{
    const char* name;
    StateKind kind;
    /// The device's number: render state, sampler or stage state type,
    /// transform, material part.
    uint32_t id;
    ValueKind value;
    /// Value names, ending with {nullptr, 0}; null when the state takes none.
    const NamedValue* values;
    /// Highest index [i] in a pass; -1 when the state takes no index.
    int maxIndex;
};

/// The state of a name in a pass or (inSampler) in a sampler block; null
/// when there is none.
const StateInfo* FindState(const std::string& name, bool inSampler);
/// The number of a value name of the state; false when it has no such value.
bool FindValue(const StateInfo& state, const std::string& word, uint32_t& outValue);
bool EqualNoCase(const char* a, const char* b);

} // namespace fx
} // namespace gfx
#endif
