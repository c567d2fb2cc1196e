// Building an effect from a kfx file: preprocess, parse, then check every
// name and type, make the values (in the pool for shared ones), resolve the
// states and build the programs.
#include "platform/gfx/effect/gfxfxeffect.h"
#include "platform/gfx/effect/gfxfxsyntax.h"
#include "platform/gfx/gfxdevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gfx
{
namespace
{

/// Declared for every program ahead of the effect's code.
const char* const GlslPrelude =
    "vec4 mul(vec4 v, mat4 m) { return m * v; }\n"
    "vec3 mul(vec4 v, mat4x3 m) { return m * v; }\n"
    "vec3 mul(vec3 v, mat3 m) { return m * v; }\n"
    "float saturate(float x) { return clamp(x, 0.0, 1.0); }\n"
    "vec2 saturate(vec2 x) { return clamp(x, 0.0, 1.0); }\n"
    "vec3 saturate(vec3 x) { return clamp(x, 0.0, 1.0); }\n"
    "vec4 saturate(vec4 x) { return clamp(x, 0.0, 1.0); }\n";

/// Whether a name is a vertex input ("a_" + usage name + index: a_TEXCOORD1).
bool IsInputName(const std::string& name)
{
    // Accepts only names with the "a_" prefix, followed by a run of capital letters and then
    // nothing but digits. For example, "a_TEXCOORD1" gives the usage "TEXCOORD" and passes, while
    // "a_texcoord" fails because the lowercase 't' is not a digit.
    if (name.compare(0, 2, "a_") != 0) {
        return false;
    }
    // The scan starts just past the prefix and stops at the first character that is not a capital
    // letter, so `letters` ends at the start of the optional index.
    size_t letters = 2;
    while (letters < name.size() && isupper(uint8_t(name[letters]))) {
        letters++;
    }
    // The index may be absent or have several digits, so "a_POSITION" and "a_TEXCOORD12" both pass
    // this check. An underscore or a lowercase letter after the capitals rejects the name.
    for (size_t i = letters; i < name.size(); i++) {
        if (!isdigit(uint8_t(name[i]))) {
            return false;
        }
    }
    // The usage part must equal one of the declaration usage names exactly, with no prefix
    // matching.
    const std::string usage = name.substr(2, letters - 2);
    for (uint32_t u = 0; u < DeclUsageCount; u++) {
        if (usage == DeclUsageName(u)) {
            return true;
        }
    }
    return false;
}

/// "in vec4 a_X;" for each input the vertex program reads but does not declare.
std::string InputDeclarations(const std::vector<fx::CodeLine>& code)
{
    // Splits every line of the program into identifier words (a letter or '_' first, then letters,
    // digits or '_'), so the declaration test below can look back across line breaks.
    std::vector<std::string> words;
    for (const fx::CodeLine& line : code) {
        const std::string& t = line.text;
        for (size_t i = 0; i < t.size();) {
            // Skips digits, operators and spaces one character at a time. A number such as "2.0"
            // therefore never starts a word.
            if (!isalpha(uint8_t(t[i])) && t[i] != '_') {
                i++;
                continue;
            }
            size_t j = i;
            while (j < t.size() && (isalnum(uint8_t(t[j])) || t[j] == '_')) {
                j++;
            }
            words.push_back(t.substr(i, j - i));
            i = j;
        }
    }
    std::vector<std::string> declared;
    std::vector<std::string> used;
    for (size_t i = 0; i < words.size(); i++) {
        if (!IsInputName(words[i])) {
            continue;
        }
        // A word counts as declared when the word two places before it is "in". For example, "in
        // vec4 a_COLOR0;" gives the words "in", "vec4", "a_COLOR0". Each name is kept once in each
        // list, in order of first appearance.
        const bool declaration = i >= 2 && words[i - 2] == "in";
        std::vector<std::string>& list = declaration ? declared : used;
        if (std::find(list.begin(), list.end(), words[i]) == list.end()) {
            list.push_back(words[i]);
        }
    }
    std::string out;
    // Every missing input is declared as vec4, whatever the code does with it, and the
    // declarations follow the order in which the names are first used.
    for (const std::string& name : used) {
        if (std::find(declared.begin(), declared.end(), name) == declared.end()) {
            out += "in vec4 " + name + ";\n";
        }
    }
    return out;
}

/// Names the programs cannot take for parameters and samplers.
const char* const ReservedNames[] = {
    "main",   "mul",     "saturate", "texture",  "in",      "out",       "inout",   "uniform", "input",
    "output", "sample",  "filter",   "common",   "active",  "smooth",    "flat",    "layout",  "centroid",
    "attribute", "varying", "precision", "discard", "return", "struct", "sampler", "buffer", "shared",
};

bool Reserved(const std::string& name)
{
    // The prefix tests come before the word list. Any name that contains a double underscore is
    // also refused, so "my__x" is reserved even though it is not in the list.
    if (name.compare(0, 3, "gl_") == 0 || name.compare(0, 2, "k_") == 0 || name.compare(0, 4, "ffp_") == 0 ||
        name.compare(0, 2, "a_") == 0 || name.compare(0, 2, "o_") == 0 || name.find("__") != std::string::npos) {
        return true;
    }
    for (const char* r : ReservedNames) {
        if (name == r) {
            return true;
        }
    }
    return false;
}

const char* TypeText(const FxValue& v)
{
    // Non-float types have fixed names. Floats fall through and are named by their class and
    // column count.
    switch (v.type) {
    case PARAMTYPE_BOOL: return "bool";
    case PARAMTYPE_INT: return "int";
    case PARAMTYPE_TEXTURE2D: return "texture2D";
    case PARAMTYPE_TEXTURECUBE: return "textureCUBE";
    case PARAMTYPE_STRING: return "string";
    case PARAMTYPE_FLOAT: break;
    }
    // Matrices are named from their columns alone: 3 columns gives "float4x3" and anything else
    // gives "float4x4".
    if (v.parameterClass == PARAMCLASS_MATRIX_ROWS) {
        return v.columns == 3 ? "float4x3" : "float4x4";
    }
    // The table is indexed by column count. A count of 0 or above 4 falls back to "float", the
    // same as 1.
    static const char* const vectors[] = {"float", "float", "float2", "float3", "float4"};
    return vectors[v.columns <= 4 ? v.columns : 0];
}

std::string Describe(const FxValue& v)
{
    std::string text = TypeText(v);
    // A value of 0 for elements means the parameter is not an array, so the brackets appear only
    // for arrays, for example "float4[8]".
    if (v.elements) {
        text += "[" + std::to_string(v.elements) + "]";
    }
    return text;
}

const char* GlslType(const FxValue& v)
{
    // Every type other than bool and int, textures included, takes the float path below. Callers
    // skip object parameters before they get here.
    switch (v.type) {
    case PARAMTYPE_BOOL: return "bool";
    case PARAMTYPE_INT: return "int";
    default: break;
    }
    if (v.parameterClass == PARAMCLASS_MATRIX_ROWS) {
        return v.columns == 3 ? "mat4x3" : "mat4";
    }
    static const char* const vectors[] = {"float", "float", "vec2", "vec3", "vec4"};
    return vectors[v.columns <= 4 ? v.columns : 0];
}

/// Arrays of matrices or vectors of more than this many vectors go into a
/// uniform block: plain uniforms are only sure of 256 vectors per stage.
const uint32_t MaxPlainArrayVectors = 64;

/// The GLSL declaration of a parameter. A large float4 or float4x4 array
/// is the one member of the std140 block "<name>Block", whose layout is the
/// parameter's own (16 or 64 bytes an element).
std::string Declaration(const FxValue& v)
{
    const std::string array = v.elements ? "[" + std::to_string(v.elements) + "]" : "";
    // Only float4 vectors and float4x4 row matrices qualify for the block. A float4x3 array
    // therefore stays a plain uniform at any size.
    const bool packed = v.type == PARAMTYPE_FLOAT && v.columns == 4 &&
                        (v.rows == 1 || (v.rows == 4 && v.parameterClass == PARAMCLASS_MATRIX_ROWS));
    // The size is counted in vectors, elements times rows. For example, float4x4 bones[20] is 80
    // vectors and becomes "bonesBlock", while float4 list[64] is exactly 64 vectors and stays
    // plain. A non-array has elements 0 and so is never placed in a block.
    if (packed && v.elements * v.rows > MaxPlainArrayVectors) {
        return "layout(std140) uniform " + v.name + "Block { " + GlslType(v) + " " + v.name + array + "; };\n";
    }
    return std::string("uniform ") + GlslType(v) + " " + v.name + array + ";\n";
}

UniformType UploadType(const FxValue& v)
{
    // Bool and int parameters are both uploaded as one int each. Floats are chosen by class and
    // column count, the same way as in GlslType.
    if (v.type != PARAMTYPE_FLOAT) {
        return UNIFORM_INT1;
    }
    if (v.parameterClass == PARAMCLASS_MATRIX_ROWS) {
        return v.columns == 3 ? UNIFORM_MATRIX4X3 : UNIFORM_MATRIX4;
    }
    static const UniformType vectors[] = {UNIFORM_FLOAT1, UNIFORM_FLOAT1, UNIFORM_FLOAT2, UNIFORM_FLOAT3,
                                          UNIFORM_FLOAT4};
    return vectors[v.columns <= 4 ? v.columns : 0];
}

/// Whether a value of that kind can come from the parameter.
bool Fits(fx::ValueKind kind, const FxValue& v)
{
    // An array never fits a single-value state. Bool, int and float scalars can each feed any
    // scalar state (uint, bool or float).
    const bool number = v.type == PARAMTYPE_BOOL || v.type == PARAMTYPE_INT || v.type == PARAMTYPE_FLOAT;
    const bool scalar = number && v.parameterClass == PARAMCLASS_SCALAR && v.elements == 0;
    const bool colour = v.type == PARAMTYPE_FLOAT && v.parameterClass == PARAMCLASS_VECTOR && v.columns >= 3 &&
                        v.elements == 0;
    switch (kind) {
    case fx::VALUE_UINT:
    case fx::VALUE_BOOL:
    case fx::VALUE_FLOAT: return scalar;
    // A colour state also takes an int scalar, which holds an already packed colour, besides a
    // float3 or float4 vector.
    case fx::VALUE_COLOR: return colour || (scalar && v.type == PARAMTYPE_INT);
    case fx::VALUE_VECTOR: return colour;
    case fx::VALUE_MATRIX:
        return v.parameterClass == PARAMCLASS_MATRIX_ROWS && v.columns == 4 && v.elements == 0;
    case fx::VALUE_TEXTURE: return v.parameterClass == PARAMCLASS_OBJECT;
    case fx::VALUE_PROGRAM: return false;
    }
    return false;
}

uint32_t ColorFromFloats(const std::vector<double>& c)
{
    // Each channel is clamped to 0..1, scaled by 255 and rounded, and alpha is 1 when only three
    // values are given. For example, {1, 0.5, 0} gives alpha 255, red 255, green lround(127.5)=128
    // and blue 0. The caller must pass at least three values.
    auto byte = [](double x) { return uint32_t(std::lround((x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x) * 255.0)); };
    const double alpha = c.size() >= 4 ? c[3] : 1.0;
    return ColorArgb(byte(alpha), byte(c[0]), byte(c[1]), byte(c[2]));
}

/// Reads "vs_3_0" as (0x300, vertex); false for anything else.
bool ReadProfile(const std::string& token, uint32_t& outVersion, bool& outVertex)
{
    // Only the exact form "xs_D_D" of six characters is read, so "ps_2_b" and "vs_3_0x" are
    // refused. On refusal neither output is written.
    if (token.size() != 6 || (token.compare(0, 3, "vs_") != 0 && token.compare(0, 3, "ps_") != 0) ||
        !isdigit(uint8_t(token[3])) || token[4] != '_' || !isdigit(uint8_t(token[5]))) {
        return false;
    }
    outVertex = token[0] == 'v';
    // The major digit goes into the high byte and the minor digit into the low byte, so "ps_2_0"
    // gives 0x200.
    outVersion = (uint32_t(token[3] - '0') << 8) | uint32_t(token[5] - '0');
    return true;
}

} // namespace

// Fills an FxEffect from the parsed syntax tree, using the preprocessed source to turn syntax line
// indexes into file positions for messages. It lives only while one Build call runs and holds
// references to that call's locals.
class FxBuilder
{
public:
    FxBuilder(FxEffect& e, const fx::Source& src, const fx::EffectSyntax& syn) : effect(e), source(src), syntax(syn)
    {
    }

    bool Run(std::string& outErrors)
    {
        const bool ok = this->Params() && this->Samplers() && this->Techniques() && this->StandIns();
        if (!ok) {
            // outErrors is written only on failure, and then it holds the first message recorded.
            outErrors = this->error;
        }
        return ok;
    }

private:
    bool Fail(size_t line, const std::string& why)
    {
        // Only the first failure is kept, because later steps can fail as a result of it. The
        // method always returns false, so callers can write "return Fail(...)".
        if (this->error.empty()) {
            this->error = this->source.Where(line) + ": " + why;
        }
        return false;
    }

    FxParameter* FindParam(const std::string& name) const
    {
        // A linear search over the value names. NameIsFree rules out duplicates, so at most one
        // parameter can match.
        for (const auto& p : this->effect.parameters) {
            if (p->value->name == name) {
                return p.get();
            }
        }
        return nullptr;
    }

    bool NameIsFree(const std::string& name, size_t line)
    {
        // Parameters and samplers share one namespace, because both become uniforms of the same
        // name in every program.
        if (Reserved(name)) {
            return this->Fail(line, "'" + name + "' is a name the programs keep for themselves");
        }
        if (this->FindParam(name)) {
            return this->Fail(line, "'" + name + "' is declared twice");
        }
        for (const auto& s : this->effect.samplers) {
            if (s->name == name) {
                return this->Fail(line, "'" + name + "' is declared twice");
            }
        }
        return true;
    }

    bool Params();
    bool Samplers();
    bool Techniques();
    /// Hands each technique with a "StandsInFor" annotation to the technique
    /// it names, with the parameter values its other annotations give.
    bool StandIns();
    bool StandIn(FxTechnique& standIn, const Annotation& target, size_t line);
    bool Pass(const fx::PassSyntax& syntax, FxTechnique& technique, FxPass& out);
    bool ResolveState(const fx::StateInfo* info, const fx::StateSyntax& s, bool inSampler, uint32_t unit,
                      FxState& out);
    FxProgram* Program(const std::string& vertex, const std::string& fragment, size_t line);
    bool BuildProgram(FxProgram& program, const fx::ProgramSyntax& vertex, const fx::ProgramSyntax& fragment,
                      size_t line);
    /// A program's text with the origin of each line (file index + 1, or
    /// 0 for what the effect system writes), so compiler messages can
    /// name the effect's files.
    struct Text
    {
        // Generated lines and code lines are appended in program order.
        std::string text;
        // One entry for each newline of text, as (file index + 1, line); entry N-1 describes
        // compiler line N.
        std::vector<std::pair<uint32_t, uint32_t>> origins;
        void Add(const std::string& lines);
    };
    void AddCode(Text& out, const std::vector<fx::CodeLine>& code) const;
    std::string NameLines(const std::string& log, const Text& vertex, const Text& fragment) const;
    // Gives the first block of that kind with that name, or null. The same name may be used by a
    // vertex block and a fragment block.
    const fx::ProgramSyntax* FindProgram(fx::ProgramSyntax::Kind kind, const std::string& name) const
    {
        for (const fx::ProgramSyntax& p : this->syntax.programs) {
            if (p.kind == kind && p.name == name) {
                return &p;
            }
        }
        return nullptr;
    }
    static void Touch(FxTechnique& t, const FxStateKey& key)
    {
        // Adds the key only if it is not already present, so the list stays free of duplicates and
        // in order of first touch.
        for (const FxStateKey& k : t.touched) {
            if (k == key) {
                return;
            }
        }
        t.touched.push_back(key);
    }

    FxEffect& effect;
    const fx::Source& source;
    const fx::EffectSyntax& syntax;
    // Empty until the first Fail, and never overwritten after that.
    std::string error;
};

bool FxBuilder::Params()
{
    // Parameters are created in declaration order, and their order in effect.parameters sets the
    // uniform declaration order in every program.
    for (const fx::ParamSyntax& ps : this->syntax.params) {
        if (!this->NameIsFree(ps.name, ps.line)) {
            return false;
        }
        std::unique_ptr<FxParameter> p(new FxParameter);
        p->semantic = ps.semantic;
        p->annotations = ps.annotations;
        p->shared = ps.shared;
        // A parameter that is not shared gets end() here, so it always takes the branch that makes
        // its own value.
        auto pooled = ps.shared ? this->effect.pool->values.find(ps.name) : this->effect.pool->values.end();
        if (pooled != this->effect.pool->values.end()) {
            const FxValue& v = *pooled->second;
            if (v.parameterClass != ps.parameterClass || v.type != ps.type || v.rows != ps.rows ||
                v.columns != ps.columns || v.elements != ps.elements) {
                // Builds a value only to describe this declaration in the mismatch message; it is
                // discarded along with the failure.
                FxValue mine;
                mine.name = ps.name;
                mine.parameterClass = ps.parameterClass;
                mine.type = ps.type;
                mine.rows = ps.rows;
                mine.columns = ps.columns;
                mine.elements = ps.elements;
                return this->Fail(ps.line, "shared parameter '" + ps.name + "' is a " + Describe(mine) +
                                               " here but a " + Describe(v) + " in the pool");
            }
            // A pooled value is taken as it is, so this declaration's defaults are ignored and its
            // version is left unchanged.
            p->value = pooled->second;
        } else {
            std::shared_ptr<FxValue> v = std::make_shared<FxValue>();
            v->name = ps.name;
            v->parameterClass = ps.parameterClass;
            v->type = ps.type;
            v->rows = ps.rows;
            v->columns = ps.columns;
            v->elements = ps.elements;
            if (ps.parameterClass != PARAMCLASS_OBJECT) {
                // The storage is zero-filled for the full Stride times Count first, so any entries
                // without a default stay 0. Object parameters get no data.
                v->data.assign(size_t(v->Stride()) * v->Count(), 0);
                for (size_t i = 0; i < ps.defaults.size(); i++) {
                    v->Store(i, ps.defaults[i]);
                }
            }
            v->version = NextFxVersion();
            if (ps.shared) {
                // The value enters the pool at once, so later shared declarations of the name
                // reuse it. A failure later in this build does not remove it.
                this->effect.pool->values[ps.name] = v;
            }
            p->value = v;
        }
        this->effect.parameters.push_back(std::move(p));
    }
    return true;
}

bool FxBuilder::Samplers()
{
    // Sampler units follow declaration order: the first sampler gets unit 0, the next unit 1, and
    // so on. The limit is checked before the new sampler is added.
    for (const fx::SamplerSyntax& ss : this->syntax.samplers) {
        if (!this->NameIsFree(ss.name, ss.line)) {
            return false;
        }
        if (this->effect.samplers.size() >= MaxSamplers) {
            return this->Fail(ss.line, "more than " + std::to_string(MaxSamplers) + " samplers");
        }
        std::unique_ptr<FxSampler> sampler(new FxSampler);
        sampler->name = ss.name;
        // Equals the number of samplers already built, so a unit is never reused.
        sampler->unit = uint32_t(this->effect.samplers.size());
        for (const fx::StateSyntax& st : ss.states) {
            const fx::StateInfo* info = fx::FindState(st.name, true);
            if (!info) {
                return this->Fail(st.line, "unknown sampler state '" + st.name + "'");
            }
            FxState state;
            if (!this->ResolveState(info, st, true, sampler->unit, state)) {
                return false;
            }
            // The Texture state is not kept among the sampler's states; its bound parameter
            // becomes the sampler's texture. If several Texture states appear, the last one wins.
            if (info->kind == fx::STATE_TEXTURE) {
                sampler->texture = state.bound;
            } else {
                sampler->states.push_back(state);
            }
        }
        if (!sampler->texture) {
            return this->Fail(ss.line, "sampler '" + ss.name + "' names no Texture");
        }
        const bool cubeTexture = sampler->texture->type == PARAMTYPE_TEXTURECUBE;
        // A negative cube value means the declaration gave no sampler kind. Otherwise 1 asks for a
        // cube texture and any other value asks for a non-cube one, and the request must agree
        // with the texture's type.
        if (ss.cube >= 0 && (ss.cube == 1) != cubeTexture) {
            return this->Fail(ss.line, "sampler '" + ss.name + "' samples a " + TypeText(*sampler->texture) +
                                           " ('" + sampler->texture->name + "')");
        }
        // The sampler kind always follows the texture, so a sampler with no stated kind still gets
        // the right GLSL sampler type.
        sampler->cube = cubeTexture;
        this->effect.samplers.push_back(std::move(sampler));
    }
    return true;
}

bool FxBuilder::ResolveState(const fx::StateInfo* info, const fx::StateSyntax& s, bool inSampler, uint32_t unit,
                             FxState& out)
{
    out.info = info;
    // There are three index rules. A sampler state takes its unit as index and may not be given
    // one. A state with no index range refuses an index and leaves out.index alone. An indexed
    // state defaults to 0 and must not pass its last index; for example, with maxIndex 7, index 8
    // fails.
    if (inSampler) {
        if (s.index >= 0) {
            return this->Fail(s.line, "'" + s.name + "' takes no index in a sampler block");
        }
        out.index = unit;
    } else if (info->maxIndex < 0) {
        if (s.index >= 0) {
            return this->Fail(s.line, "'" + s.name + "' takes no index");
        }
    } else {
        const int index = s.index < 0 ? 0 : s.index;
        if (index > info->maxIndex) {
            return this->Fail(s.line, "index " + std::to_string(index) + " of '" + s.name + "' is beyond its last, " +
                                          std::to_string(info->maxIndex));
        }
        out.index = uint32_t(index);
    }
    const fx::ValueSyntax& v = s.value;
    // Textures and matrices come only from parameters: the name alone will do.
    const bool named = v.kind == fx::ValueSyntax::Word &&
                       (info->value == fx::VALUE_TEXTURE || info->value == fx::VALUE_MATRIX);
    // A bare word for a texture or matrix state is handled as a parameter reference, so "Texture =
    // diffuse" and "Texture = <diffuse>" mean the same.
    switch (named ? fx::ValueSyntax::ParamRef : v.kind) {
    case fx::ValueSyntax::ParamRef: {
        FxParameter* p = this->FindParam(v.word);
        if (!p) {
            return this->Fail(s.line, "'" + s.name + "' is bound to '" + v.word + "', which is no parameter");
        }
        if (!Fits(info->value, *p->value)) {
            return this->Fail(s.line, "parameter '" + v.word + "' (" + Describe(*p->value) + ") cannot set '" +
                                          s.name + "'");
        }
        out.bound = p->value.get();
        return true;
    }
    case fx::ValueSyntax::Number:
        switch (info->value) {
        case fx::VALUE_UINT:
            // A uint state needs a whole number that fits in 32 bits, so 2.5 and -1 both fail.
            if (v.number < 0.0 || v.number > 4294967295.0 || v.number != std::floor(v.number)) {
                return this->Fail(s.line, "'" + s.name + "' takes a whole number from 0 up");
            }
            out.constant = uint32_t(v.number);
            // For states with a named-value table (ended by an entry with a null name), a number
            // must equal one of the listed values. Stage states skip this check.
            if (info->values && info->kind != fx::STATE_STAGE) {
                bool known = false;
                for (const fx::NamedValue* n = info->values; n->name; n++) {
                    known = known || n->value == out.constant;
                }
                if (!known) {
                    return this->Fail(s.line, std::to_string(out.constant) + " is no value of '" + s.name + "'");
                }
            }
            return true;
        case fx::VALUE_BOOL: out.constant = v.number != 0.0 ? 1 : 0; return true;
        // Float constants are kept as their 32-bit float bit pattern in the same uint32 as the
        // other kinds.
        case fx::VALUE_FLOAT: out.constant = FloatBits(float(v.number)); return true;
        case fx::VALUE_COLOR:
            // A colour number is read as packed 0xAARRGGBB and truncated to uint32 with no check
            // that it is whole.
            if (v.number < 0.0 || v.number > 4294967295.0) {
                return this->Fail(s.line, "'" + s.name + "' takes a colour 0xAARRGGBB");
            }
            out.constant = uint32_t(v.number);
            return true;
        default: break;
        }
        break;
    case fx::ValueSyntax::Word:
        // Words for uint and bool states are looked up in the state's value names. Float states
        // accept only true and false, as 1.0 and 0.0.
        if (info->value == fx::VALUE_UINT || info->value == fx::VALUE_BOOL) {
            if (!fx::FindValue(*info, v.word, out.constant)) {
                return this->Fail(s.line, "'" + v.word + "' is no value of '" + s.name + "'");
            }
            return true;
        }
        if (info->value == fx::VALUE_FLOAT && (v.word == "true" || v.word == "false")) {
            out.constant = FloatBits(v.word == "true" ? 1.0f : 0.0f);
            return true;
        }
        return this->Fail(s.line, "'" + v.word + "' is no value of '" + s.name + "'");
    case fx::ValueSyntax::List:
        // A list of three or four numbers sets a vector or colour state. The vector's missing w
        // becomes 1.0, and the packed colour is filled as well. For example, {0.2, 0.4, 0.6} gives
        // the vector (0.2, 0.4, 0.6, 1) and the colour channels 255, 51, 102, 153.
        if ((info->value == fx::VALUE_VECTOR || info->value == fx::VALUE_COLOR) &&
            (v.list.size() == 3 || v.list.size() == 4)) {
            for (size_t i = 0; i < 4; i++) {
                out.vector[i] = i < v.list.size() ? float(v.list[i]) : 1.0f;
            }
            out.constant = ColorFromFloats(v.list);
            return true;
        }
        return this->Fail(s.line, "'" + s.name + "' takes no list");
    }
    // Only a number given to a vector, matrix, texture or program state reaches this point; every
    // other case has already returned.
    const char* needs = info->value == fx::VALUE_VECTOR ? "a list of 3 or 4 numbers or a <Param>" : "a <Param>";
    return this->Fail(s.line, "'" + s.name + "' needs " + needs);
}

bool FxBuilder::Techniques()
{
    // Technique names are checked only against techniques already built, so the second declaration
    // of a name is the one reported.
    for (const fx::TechniqueSyntax& ts : this->syntax.techniques) {
        for (const auto& t : this->effect.techniques) {
            if (t->name == ts.name) {
                return this->Fail(ts.line, "technique '" + ts.name + "' is declared twice");
            }
        }
        std::unique_ptr<FxTechnique> t(new FxTechnique);
        t->name = ts.name;
        t->annotations = ts.annotations;
        for (const Annotation& a : ts.annotations) {
            if (a.name != "Requires") {
                continue;
            }
            if (a.type != PARAMTYPE_STRING) {
                return this->Fail(ts.line, "'Requires' of technique '" + ts.name + "' must be a string");
            }
            std::string token;
            // The appended space ends the last token, so "vs_3_0" on its own is still read. Tokens
            // are split on spaces, commas and tabs, and empty tokens from runs of separators are
            // skipped.
            const std::string text = a.text + " ";
            for (char c : text) {
                if (c != ' ' && c != ',' && c != '\t') {
                    token += c;
                    continue;
                }
                if (token.empty()) {
                    continue;
                }
                uint32_t version = 0;
                bool vertex = false;
                if (!ReadProfile(token, version, vertex)) {
                    return this->Fail(ts.line, "technique '" + ts.name + "' requires '" + token +
                                                   "', which is no profile (vs_3_0, ps_2_0 ...)");
                }
                uint32_t& slot = vertex ? t->vertexVersion : t->pixelVersion;
                // Each stage keeps the highest version asked for, across tokens and across several
                // Requires annotations. For example, "vs_2_0, ps_2_0 ps_3_0" raises the pixel
                // version to at least 0x300.
                slot = version > slot ? version : slot;
                token.clear();
            }
        }
        for (const fx::PassSyntax& ps : ts.passes) {
            // Pass names only need to be unique within their own technique.
            for (const FxPass& other : t->passes) {
                if (other.name == ps.name) {
                    return this->Fail(ps.line, "pass '" + ps.name + "' is declared twice");
                }
            }
            FxPass pass;
            if (!this->Pass(ps, *t, pass)) {
                return false;
            }
            t->passes.push_back(pass);
        }
        this->effect.techniques.push_back(std::move(t));
    }
    return true;
}

bool FxBuilder::StandIns()
{
    for (size_t i = 0; i < this->effect.techniques.size(); i++) {
        FxTechnique& t = *this->effect.techniques[i];
        for (const Annotation& a : t.annotations) {
            // effect.techniques holds one entry for each syntax technique, in the same order, so
            // index i gives the matching declaration line.
            if (a.name == "StandsInFor" && !this->StandIn(t, a, this->syntax.techniques[i].line)) {
                return false;
            }
        }
    }
    return true;
}

bool FxBuilder::StandIn(FxTechnique& standIn, const Annotation& target, size_t line)
{
    const std::string what = "technique '" + standIn.name + "' stands in for '" + target.text + "'";
    FxTechnique* original = nullptr;
    for (const auto& t : this->effect.techniques) {
        // The annotation must be a string naming another technique. A non-string annotation or the
        // technique's own name never matches, and fails below.
        if (target.type == PARAMTYPE_STRING && t->name == target.text && t.get() != &standIn) {
            original = t.get();
        }
    }
    if (!original) {
        return this->Fail(line, what + ", which is no other technique of the effect");
    }
    if (original->passes.size() != standIn.passes.size()) {
        return this->Fail(line, what + " with another number of passes");
    }
    for (const FxStateKey& key : standIn.touched) {
        if (std::find(original->touched.begin(), original->touched.end(), key) == original->touched.end()) {
            return this->Fail(line, what + " but sets states that it leaves alone");
        }
    }
    FxStandIn entry = {&standIn, {}};
    for (const Annotation& a : standIn.annotations) {
        // String annotations, such as StandsInFor itself and Requires, are skipped. Every number
        // annotation becomes a condition pairing a parameter's value with the annotation's number.
        if (a.type == PARAMTYPE_STRING) {
            continue;
        }
        const FxParameter* p = this->FindParam(a.name);
        if (!p) {
            char number[32];
            snprintf(number, sizeof(number), "%g", double(a.number));
            return this->Fail(line, what + " while '" + a.name + "' is " + number +
                                        ", but the effect has no such parameter");
        }
        entry.conditions.push_back({p->value.get(), a.number});
    }
    if (entry.conditions.empty()) {
        return this->Fail(line, what + " but names no parameter values it needs");
    }
    original->standIns.push_back(entry);
    return true;
}

bool FxBuilder::Pass(const fx::PassSyntax& ps, FxTechnique& technique, FxPass& out)
{
    out.name = ps.name;
    out.annotations = ps.annotations;
    std::string vertex;
    std::string fragment;
    // States are resolved in their written order and kept in that order. Each state also records
    // the state keys the technique sets.
    for (const fx::StateSyntax& st : ps.states) {
        const fx::StateInfo* info = fx::FindState(st.name, false);
        if (!info) {
            return this->Fail(st.line, "unknown state '" + st.name + "'");
        }
        if (info->kind == fx::STATE_VERTEXPROGRAM || info->kind == fx::STATE_FRAGMENTPROGRAM) {
            // Program states take only a bare word and no index. If one is written twice, the
            // later word wins.
            if (st.value.kind != fx::ValueSyntax::Word || st.index >= 0) {
                return this->Fail(st.line, "'" + st.name + "' takes the name of a glsl block or ffp");
            }
            (info->kind == fx::STATE_VERTEXPROGRAM ? vertex : fragment) = st.value.word;
            continue;
        }
        FxState state;
        if (!this->ResolveState(info, st, false, 0, state)) {
            return false;
        }
        out.states.push_back(state);
        switch (info->kind) {
        // Transform keys fold the index into the id. All material states share a single key, and
        // render states are keyed by id with index 0. Every other kind is keyed by id and index.
        case fx::STATE_TRANSFORM: Touch(technique, {info->kind, info->id + state.index, 0}); break;
        case fx::STATE_MATERIAL: Touch(technique, {info->kind, 0, 0}); break;
        case fx::STATE_RENDER: Touch(technique, {info->kind, info->id, 0}); break;
        default: Touch(technique, {info->kind, info->id, state.index}); break;
        }
    }
    // Fixed function is used when neither program is given or both are "ffp". For example,
    // VertexProgram = ffp with a GLSL FragmentProgram fails below.
    const bool ffp = (vertex.empty() && fragment.empty()) || (vertex == "ffp" && fragment == "ffp");
    if (!ffp && (vertex.empty() || fragment.empty() || vertex == "ffp" || fragment == "ffp")) {
        return this->Fail(ps.line, "pass '" + ps.name +
                                       "' needs both a VertexProgram and a FragmentProgram, or neither (or both "
                                       "'ffp') for the fixed-function emulation");
    }
    // Both fixed-function spellings look up the program with two empty names, so they share one
    // program entry.
    out.program = ffp ? this->Program(std::string(), std::string(), ps.line) : this->Program(vertex, fragment, ps.line);
    if (!out.program) {
        return false;
    }
    // Every pass sets the program binding, whatever its states say.
    Touch(technique, {fx::STATE_VERTEXPROGRAM, 0, 0});
    // Each sampler the linked program actually uses marks its texture unit and each of its sampler
    // states as touched.
    for (const FxSamplerUse& use : out.program->samplers) {
        Touch(technique, {fx::STATE_TEXTURE, 0, use.sampler->unit});
        for (const FxState& s : use.sampler->states) {
            Touch(technique, {fx::STATE_SAMPLER, s.info->id, use.sampler->unit});
        }
    }
    return true;
}

FxProgram* FxBuilder::Program(const std::string& vertex, const std::string& fragment, size_t line)
{
    // Programs are cached by their pair of block names, so passes and techniques that name the
    // same pair share one program and one build.
    for (const auto& p : this->effect.programs) {
        if (p->vertexName == vertex && p->fragmentName == fragment) {
            return p.get();
        }
    }
    std::unique_ptr<FxProgram> program(new FxProgram);
    program->vertexName = vertex;
    program->fragmentName = fragment;
    if (vertex.empty()) {
        // The device builds its fixed-function program when a pass first runs it.
        program->ffp = true;
    } else {
        const fx::ProgramSyntax* vs = this->FindProgram(fx::ProgramSyntax::Vertex, vertex);
        const fx::ProgramSyntax* fs = this->FindProgram(fx::ProgramSyntax::Fragment, fragment);
        // If both blocks are missing, only the vertex block is named.
        if (!vs || !fs) {
            this->Fail(line, std::string("no glsl ") + (vs ? "fragment" : "vertex") + " block '" +
                                 (vs ? fragment : vertex) + "'");
            return nullptr;
        }
        if (!this->BuildProgram(*program, *vs, *fs, line)) {
            return nullptr;
        }
    }
    // A program is added only after it builds; on failure the unique_ptr frees it.
    this->effect.programs.push_back(std::move(program));
    return this->effect.programs.back().get();
}

void FxBuilder::Text::Add(const std::string& lines)
{
    // Adds one generated origin for each newline, so the text passed in must end with a newline
    // for line counts to stay aligned.
    for (char c : lines) {
        if (c == '\n') {
            this->origins.push_back({0, 0});
        }
    }
    this->text += lines;
}

void FxBuilder::AddCode(Text& out, const std::vector<fx::CodeLine>& code) const
{
    for (const fx::CodeLine& c : code) {
        // Each code line gets its own newline and its origin, read through the preprocessed
        // source's line table.
        const fx::SourceLine& origin = this->source.lines[c.line];
        out.text += c.text;
        out.text += '\n';
        out.origins.push_back({origin.file + 1, origin.line});
    }
}

namespace
{

/// Finds "0:N(" (and "0(N)") line references of the compiler in a log line.
bool FindLineReference(const std::string& line, size_t from, size_t& outStart, size_t& outEnd,
                              uint32_t& outLine)
{
    // A match must start at a '0' that does not follow a letter or digit, so the '0' inside
    // "10:3(" is never taken as a reference.
    for (size_t i = from; i + 2 < line.size(); i++) {
        if (line[i] != '0' || (line[i + 1] != ':' && line[i + 1] != '(') || (i > 0 && isalnum(uint8_t(line[i - 1])))) {
            continue;
        }
        size_t j = i + 2;
        uint32_t number = 0;
        while (j < line.size() && isdigit(uint8_t(line[j]))) {
            number = number * 10 + uint32_t(line[j] - '0');
            j++;
        }
        // Requires at least one digit, then '(' for the "0:N(" form or ')' for the "0(N)" form.
        // For example, "0:12:" is refused.
        if (j == i + 2 || j >= line.size() || (line[i + 1] == ':' && line[j] != '(') ||
            (line[i + 1] == '(' && line[j] != ')')) {
            continue;
        }
        outStart = i;
        // In "0:12(5)" the '(' and the column are kept. In "0(12)" the closing ')' is replaced
        // too.
        outEnd = line[i + 1] == '(' ? j + 1 : j;
        outLine = number;
        return true;
    }
    return false;
}

} // namespace

std::string FxBuilder::NameLines(const std::string& log, const Text& vertex, const Text& fragment) const
{
    std::string out;
    const Text* stage = nullptr;
    size_t begin = 0;
    // Splits the log into lines, keeping each line's newline. A header line chooses the stage for
    // itself and for every later line until the next header. Before any header, and after "link:",
    // references are left as they are.
    while (begin < log.size()) {
        size_t end = log.find('\n', begin);
        end = end == std::string::npos ? log.size() : end + 1;
        std::string line = log.substr(begin, end - begin);
        begin = end;
        if (line.compare(0, 15, "vertex program:") == 0) {
            stage = &vertex;
        } else if (line.compare(0, 17, "fragment program:") == 0) {
            stage = &fragment;
        } else if (line.compare(0, 5, "link:") == 0) {
            stage = nullptr;
        }
        size_t from = 0;
        size_t refStart = 0;
        size_t refEnd = 0;
        uint32_t number = 0;
        while (stage && FindLineReference(line, from, refStart, refEnd, number)) {
            std::string place = "(generated)";
            // Compiler line N maps to origins[N-1]. For example, if origins[11] is {2, 40}, then
            // "0:12(" becomes files[1] + ":40(". Lines that are out of range or generated become
            // "(generated)".
            if (number >= 1 && number <= stage->origins.size() && stage->origins[number - 1].first > 0) {
                const auto& origin = stage->origins[number - 1];
                place = this->source.files[origin.first - 1] + ":" + std::to_string(origin.second);
            }
            line.replace(refStart, refEnd - refStart, place);
            // The scan resumes after the inserted text, so digits in a file name are not read
            // again as a reference.
            from = refStart + place.size();
        }
        out += line;
    }
    return out;
}

bool FxBuilder::BuildProgram(FxProgram& program, const fx::ProgramSyntax& vertex, const fx::ProgramSyntax& fragment,
                             size_t line)
{
    // Both stages get the same declarations: the prelude, every non-object parameter whether used
    // or not, and every sampler, declared as sampler2D or samplerCube from its kind.
    std::string declarations = GlslPrelude;
    for (const auto& p : this->effect.parameters) {
        const FxValue& v = *p->value;
        if (v.parameterClass == PARAMCLASS_OBJECT) {
            continue;
        }
        declarations += Declaration(v);
    }
    for (const auto& s : this->effect.samplers) {
        declarations += std::string("uniform ") + (s->cube ? "samplerCube " : "sampler2D ") + s->name + ";\n";
    }
    Text vs;
    Text fs;
    vs.Add(declarations);
    fs.Add(declarations);
    // Common blocks go into both stages in their declaration order, ahead of the stage code.
    for (const fx::ProgramSyntax& p : this->syntax.programs) {
        if (p.kind == fx::ProgramSyntax::Common) {
            this->AddCode(vs, p.code);
            this->AddCode(fs, p.code);
        }
    }
    // Missing inputs are found in the vertex block's own code only, and they are declared after
    // the common code and just before that block.
    vs.Add(InputDeclarations(vertex.code));
    this->AddCode(vs, vertex.code);
    this->AddCode(fs, fragment.code);

    std::string log;
    // If the build fails, the compiler log is rewritten so its line references name the effect's
    // files.
    if (Failed(this->effect.device->CreateProgram(vs.text.c_str(), fs.text.c_str(), &program.program, &log))) {
        program.program = nullptr;
        return this->Fail(line, "programs '" + vertex.name + "' and '" + fragment.name + "' do not build:\n" +
                                    this->NameLines(log, vs, fs));
    }
    for (const auto& p : this->effect.parameters) {
        FxValue* v = p->value.get();
        if (v->parameterClass == PARAMCLASS_OBJECT) {
            continue;
        }
        const int location = program.program->GetUniformLocation(v->name.c_str());
        // Only names the linked program reports get upload entries. A parameter the program leaves
        // out has no location and is skipped.
        if (location >= 0) {
            program.uniforms.push_back({location, v, UploadType(*v), v->Count(), 0});
        }
    }
    for (const auto& s : this->effect.samplers) {
        const int location = program.program->GetUniformLocation(s->name.c_str());
        // A sampler the program does not use gets no entry, so Pass touches no keys for its unit.
        if (location >= 0) {
            program.samplers.push_back({s.get(), location});
        }
    }
    return true;
}

//------------------------------------------------------------------------------
bool FxEffect::Build(const char* data, uint32_t bytes, const EffectMacro* macros, EffectInclude* include,
                     std::string& outErrors)
{
    fx::Source source;
    // Preprocessing, parsing and building each write outErrors and stop the build on failure.
    if (!fx::Preprocess(data, bytes, this->fileName.c_str(), macros, include, source, outErrors)) {
        return false;
    }
    fx::EffectSyntax syntax;
    if (!fx::Parse(source, syntax, outErrors)) {
        return false;
    }
    FxBuilder builder(*this, source, syntax);
    if (!builder.Run(outErrors)) {
        return false;
    }
    // On success the first declared technique becomes current, or null when the effect declares
    // none.
    this->current = this->techniques.empty() ? nullptr : this->techniques[0].get();
    return true;
}

} // namespace gfx
