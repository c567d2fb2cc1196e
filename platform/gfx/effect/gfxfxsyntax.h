#ifndef PLATFORM_GFX_EFFECT_GFXFXSYNTAX_H
#define PLATFORM_GFX_EFFECT_GFXFXSYNTAX_H
//------------------------------------------------------------------------------
/**
    What a preprocessed kfx file says (inside the effect system only): its
    declarations as written, with the source line of each. The parser checks
    the grammar and the types; names of states and parameters are checked
    when the effect is built from this.
*/
#include "platform/gfx/effect/gfxeffect.h"
#include "platform/gfx/effect/gfxfxpreprocessor.h"

#include <string>
#include <vector>

namespace gfx
{
namespace fx
{

/// A state's value as written.
struct ValueSyntax
{
    enum Kind
    {
        Number,
        /// A name: a value name, true/false, a program or "ffp".
        Word,
        /// {1, 0, 0, 1} or float4(1, 0, 0, 1).
        List,
        /// <Name>
        ParamRef,
    };
    Kind kind = Number;
    double number = 0.0;
    std::string word;
    std::vector<double> list;
};

struct ParamSyntax
{
    bool shared = false;
    std::string name;
    std::string semantic;
    ParameterClass parameterClass = PARAMCLASS_SCALAR;
    ParameterType type = PARAMTYPE_FLOAT;
    uint32_t rows = 1;
    uint32_t columns = 1;
    /// 0 when it is no array.
    uint32_t elements = 0;
    std::vector<Annotation> annotations;
    bool hasDefault = false;
    /// Flattened, in declaration order.
    std::vector<double> defaults;
    size_t line = 0;
};

struct StateSyntax
{
    std::string name;
    /// -1 when no [i] was written.
    int index = -1;
    ValueSyntax value;
    size_t line = 0;
};

struct SamplerSyntax
{
    std::string name;
    /// Declared as sampler2D (0), samplerCUBE (1) or plain sampler (-1).
    int cube = -1;
    std::vector<StateSyntax> states;
    size_t line = 0;
};

struct CodeLine
{
    std::string text;
    /// Index into Source::lines.
    size_t line;
};

struct ProgramSyntax
{
    enum Kind
    {
        Common,
        Vertex,
        Fragment,
    };
    Kind kind = Common;
    std::string name;
    std::vector<CodeLine> code;
    size_t line = 0;
};

struct PassSyntax
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<StateSyntax> states;
    size_t line = 0;
};

struct TechniqueSyntax
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<PassSyntax> passes;
    size_t line = 0;
};

struct EffectSyntax
{
    std::vector<ParamSyntax> params;
    std::vector<SamplerSyntax> samplers;
    std::vector<ProgramSyntax> programs;
    std::vector<TechniqueSyntax> techniques;
};

/// Reads the declarations; false with "file:line: why" in outError.
bool Parse(const Source& source, EffectSyntax& outSyntax, std::string& outError);

} // namespace fx
} // namespace gfx
#endif
