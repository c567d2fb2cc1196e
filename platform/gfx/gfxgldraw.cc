/*
 * Turns vertex and fragment program text into linked GLSL programs and draws with them. NewProgram
 * wraps the text in prologues and epilogues that rename its main and add the pixel-centre shift,
 * plus the y and depth fix-up when glClipControl is absent. It links only the plain variant and
 * records that variant's inputs and uniform blocks. GetVariant links the clipping and
 * alpha-testing variants when first needed; they take the plain variant's attribute locations and
 * block bindings and copy its uniform values. Uniform writes reach every built variant through
 * per-variant location maps, or go into block buffers. OnDraw binds targets, picks the variant,
 * points attributes at streams or per-draw data, and draws.
 */
#include "platform/gfx/gfxgl.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gfx
{
namespace
{

const char* const vertexPrologue =
    "#version 330 core\n"
    "uniform vec4 k_PixelOffset;\n"
    "#define main k_Main\n"
    "#line 1\n";

/// What the clipping variant declares before the program.
const char* const clippingPrologue =
    "#version 330 core\n"
    "uniform vec4 k_PixelOffset;\n"
    "uniform vec4 k_ClipPlane[8];\n"
    "out float gl_ClipDistance[8];\n"
    "#define main k_Main\n"
    "#line 1\n";

// Stops inside main with the written position copied into p. NewProgram appends the clip
// distances, the shift, the optional fix-up, and the line that writes p back and closes the
// function.
const char* const vertexEpilogue =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    k_Main();\n"
    "    vec4 p = gl_Position;\n";

/// Clip distances against the position as the program wrote it.
const char* const clippingEpilogue =
    "    for (int i = 0; i < 8; i++) {\n"
    "        gl_ClipDistance[i] = dot(p, k_ClipPlane[i]);\n"
    "    }\n";

/// The shift of Direct3D's pixel centres (half a pixel right and down).
const char* const pixelShift = "    p.xy += k_PixelOffset.xy * p.w;\n";

/// Without glClipControl: flip y and map z from 0..w to -w..w.
const char* const vertexFixUp =
    "    p.y = -p.y;\n"
    "    p.z = 2.0 * p.z - p.w;\n";

// Colour outputs sit at fixed locations 0 to 3, matching the draw buffers BindTargets sets for
// GL_COLOR_ATTACHMENT0 + i. Only the alpha-testing end reads k_AlphaTest.
const char* const fragmentPrologue =
    "#version 330 core\n"
    "layout(location = 0) out vec4 o_COLOR0;\n"
    "layout(location = 1) out vec4 o_COLOR1;\n"
    "layout(location = 2) out vec4 o_COLOR2;\n"
    "layout(location = 3) out vec4 o_COLOR3;\n"
    "uniform ivec2 k_AlphaTest;\n"
    "#define main k_Main\n"
    "#line 1\n";

/// The plain variant's end: no alpha test, so no discard.
const char* const fragmentEpilogue =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    k_Main();\n"
    "}\n";

/// The alpha-testing variant's end: the function (8, always, when off)
/// against the reference, both as 8-bit values.
const char* const alphaTestEpilogue =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    k_Main();\n"
    "    if (k_AlphaTest.x != 8) {\n"
    "        int a = int(clamp(o_COLOR0.a, 0.0, 1.0) * 255.0 + 0.5);\n"
    "        int r = k_AlphaTest.y;\n"
    "        bool pass = true;\n"
    "        switch (k_AlphaTest.x) {\n"
    "        case 1: pass = false; break;\n"
    "        case 2: pass = a < r; break;\n"
    "        case 3: pass = a == r; break;\n"
    "        case 4: pass = a <= r; break;\n"
    "        case 5: pass = a > r; break;\n"
    "        case 6: pass = a != r; break;\n"
    "        case 7: pass = a >= r; break;\n"
    "        default: break;\n"
    "        }\n"
    "        if (!pass) {\n"
    "            discard;\n"
    "        }\n"
    "    }\n"
    "}\n";

// Compiles one stage and returns its shader name. On failure it appends "<stage> program: " and
// the driver's log to log, deletes the shader and returns 0.
GLuint Compile(GLenum stage, const std::string& source, const char* stageName, std::string& log)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so &info[0] is valid even when the driver reports no length.
        // Appending c_str() drops the terminating NUL.
        std::string info(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(info.size()), nullptr, &info[0]);
        log += stageName;
        log += " program: ";
        log += info.c_str();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

/// Calls visit(name, location, type) for each active attribute of a program
/// that has a location.
template <typename Visit>
void ForEachAttribute(GLuint program, Visit visit)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; i++) {
        char attribute[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, GLuint(i), sizeof(attribute), nullptr, &size, &type, attribute);
        // Attributes for which glGetAttribLocation gives -1 have no location and are skipped.
        const GLint location = glGetAttribLocation(program, attribute);
        if (location >= 0) {
            visit(attribute, location, type);
        }
    }
}

/// Links a program; with attributesOf, its attributes keep that program's
/// locations.
GLuint Link(const std::string& vertex, const std::string& fragment, GLuint attributesOf, std::string& log)
{
    // Both stages compile before the check, so a failing pair reports both logs. glDeleteShader
    // ignores 0, so freeing both works whichever one failed.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, "vertex", log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, "fragment", log);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    // Binding the plain program's attribute locations before linking gives every variant the same
    // locations, so the inputs Inspect recorded from the plain variant hold for all of them.
    if (attributesOf) {
        ForEachAttribute(attributesOf, [name](const char* attribute, GLint location, GLenum) {
            glBindAttribLocation(name, GLuint(location), attribute);
        });
    }
    glLinkProgram(name);
    // A deleted shader stays attached until its program is deleted, so both can be released right
    // after linking.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        std::string info(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(name, GLsizei(info.size()), nullptr, &info[0]);
        log += "link: ";
        log += info.c_str();
        glDeleteProgram(name);
        return 0;
    }
    return name;
}

/// Components of a vector or scalar uniform type, 0 for matrices.
int VectorComponents(GLenum type)
{
    // For example, GL_INT_VEC3 gives 3 and GL_FLOAT_MAT4 gives 0; the default 1 covers scalars and
    // samplers.
    switch (type) {
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_UNSIGNED_INT_VEC2:
    case GL_BOOL_VEC2: return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_UNSIGNED_INT_VEC3:
    case GL_BOOL_VEC3: return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT_VEC4:
    case GL_BOOL_VEC4: return 4;
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT3:
    case GL_FLOAT_MAT4:
    case GL_FLOAT_MAT2x3:
    case GL_FLOAT_MAT2x4:
    case GL_FLOAT_MAT3x2:
    case GL_FLOAT_MAT3x4:
    case GL_FLOAT_MAT4x2:
    case GL_FLOAT_MAT4x3: return 0;
    default: return 1;
    }
}

// Matrices count as float because VectorComponents gives them 0.
bool IsFloatGlType(GLenum type)
{
    return type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4 ||
           VectorComponents(type) == 0;
}

/// Copies one uniform (one array element) from a program into the program
/// in use.
void CopyUniform(GLuint from, GLint fromLocation, GLint toLocation, GLenum type)
{
    // f has room for a 4x4 matrix, and i and u for a four-component vector, the largest values
    // copied.
    GLfloat f[16] = {};
    GLint i[4] = {};
    GLuint u[4] = {};
    // Floats and matrices fall through to the switch below after the read; the integer branches
    // write and return at once.
    if (IsFloatGlType(type)) {
        glGetUniformfv(from, fromLocation, f);
    } else if (type == GL_UNSIGNED_INT || (type >= GL_UNSIGNED_INT_VEC2 && type <= GL_UNSIGNED_INT_VEC4)) {
        glGetUniformuiv(from, fromLocation, u);
        switch (VectorComponents(type)) {
        case 1: glUniform1uiv(toLocation, 1, u); break;
        case 2: glUniform2uiv(toLocation, 1, u); break;
        case 3: glUniform3uiv(toLocation, 1, u); break;
        default: glUniform4uiv(toLocation, 1, u); break;
        }
        return;
    } else {
        // Integers, booleans and samplers.
        glGetUniformiv(from, fromLocation, i);
        switch (VectorComponents(type)) {
        case 1: glUniform1iv(toLocation, 1, i); break;
        case 2: glUniform2iv(toLocation, 1, i); break;
        case 3: glUniform3iv(toLocation, 1, i); break;
        default: glUniform4iv(toLocation, 1, i); break;
        }
        return;
    }
    switch (type) {
    case GL_FLOAT: glUniform1fv(toLocation, 1, f); break;
    case GL_FLOAT_VEC2: glUniform2fv(toLocation, 1, f); break;
    case GL_FLOAT_VEC3: glUniform3fv(toLocation, 1, f); break;
    case GL_FLOAT_VEC4: glUniform4fv(toLocation, 1, f); break;
    case GL_FLOAT_MAT2: glUniformMatrix2fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x3: glUniformMatrix2x3fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x2: glUniformMatrix3x2fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(toLocation, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x2: glUniformMatrix4x2fv(toLocation, 1, GL_FALSE, f); break;
    // The default case takes GL_FLOAT_MAT4x3, the one float type not named above.
    default: glUniformMatrix4x3fv(toLocation, 1, GL_FALSE, f); break;
    }
}

/// Sets a uniform of the device's types in the program in use.
void WriteUniform(GLint location, UniformType type, uint32_t count, const void* values)
{
    // count is the number of array elements, and values must hold count times the type's
    // components, read as floats or 32-bit ints by type.
    const GLsizei n = GLsizei(count);
    const GLfloat* f = static_cast<const GLfloat*>(values);
    const GLint* i = static_cast<const GLint*>(values);
    switch (type) {
    case UNIFORM_FLOAT1: glUniform1fv(location, n, f); break;
    case UNIFORM_FLOAT2: glUniform2fv(location, n, f); break;
    case UNIFORM_FLOAT3: glUniform3fv(location, n, f); break;
    case UNIFORM_FLOAT4: glUniform4fv(location, n, f); break;
    case UNIFORM_INT1: glUniform1iv(location, n, i); break;
    case UNIFORM_INT2: glUniform2iv(location, n, i); break;
    case UNIFORM_INT3: glUniform3iv(location, n, i); break;
    case UNIFORM_INT4: glUniform4iv(location, n, i); break;
    // Row-major memory read as column-major: GLSL's M * v is v x M.
    case UNIFORM_MATRIX4: glUniformMatrix4fv(location, n, GL_FALSE, f); break;
    case UNIFORM_MATRIX4X3: glUniformMatrix4x3fv(location, n, GL_FALSE, f); break;
    }
}

/// The device's own uniforms of a linked variant.
void FindDeviceUniforms(GlProgram::Variant& variant)
{
    // A name that is not active in the variant gives -1. UseProgramVariant skips the clip-plane
    // and alpha-test uploads when their location is -1.
    variant.pixelOffsetLocation = glGetUniformLocation(variant.name, "k_PixelOffset");
    variant.clipPlaneLocation = glGetUniformLocation(variant.name, "k_ClipPlane");
    variant.alphaTestLocation = glGetUniformLocation(variant.name, "k_AlphaTest");
}

// Any other type draws as a triangle list.
GLenum PrimitiveToGl(PrimitiveType type)
{
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// How one declaration type is fed to GL: component count, GL type, normalisation, and whether the
// data may reach an integer input unconverted.
struct AttributeFormat
{
    GLint size;
    GLenum type;
    GLboolean normalized;
    bool integer;
};

AttributeFormat DeclTypeToGl(uint32_t type)
{
    switch (type) {
    case DECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE, false};
    case DECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE, false};
    case DECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE, false};
    // GL_BGRA as the size reads the bytes in blue, green, red, alpha order and normalises them, so
    // a packed colour arrives as rgba in 0..1.
    case DECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, false};
    // Only non-normalised integer types are flagged integer. SetupInput uses
    // glVertexAttribIPointer for them only when the program's input is integer too.
    case DECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE, true};
    case DECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE, true};
    case DECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE, true};
    case DECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE, false};
    case DECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE, false};
    case DECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE, false};
    case DECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE, false};
    case DECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE, false};
    case DECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE, false};
    case DECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE, false};
    // Unknown declaration types read as four floats.
    default: return {4, GL_FLOAT, GL_FALSE, false};
    }
}

bool IsIntegerGlType(GLenum type)
{
    switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4: return true;
    default: return false;
    }
}

/// Reads "a_TEXCOORD1" as usage and index; false for other names.
bool ParseInputName(const char* name, uint32_t& outUsage, uint32_t& outIndex)
{
    // Splits a name into "a_", a run of capitals and an optional decimal index. "a_TEXCOORD1"
    // gives TEXCOORD and 1, and "a_POSITION" gives index 0. "a_Normal" fails: the capital run
    // stops at 'o' and strtoul leaves end on it. An index of 16 or more also fails.
    if (strncmp(name, "a_", 2) != 0) {
        return false;
    }
    const char* usage = name + 2;
    size_t letters = 0;
    while (usage[letters] >= 'A' && usage[letters] <= 'Z') {
        letters++;
    }
    uint32_t index = 0;
    const char* digits = usage + letters;
    if (*digits) {
        char* end = nullptr;
        const unsigned long value = strtoul(digits, &end, 10);
        if (*end || value >= 16) {
            return false;
        }
        index = uint32_t(value);
    }
    // The capital run must equal a usage name in full, so a prefix of a longer name does not
    // match.
    for (uint32_t u = 0; u < DeclUsageCount; u++) {
        const char* known = DeclUsageName(u);
        if (strlen(known) == letters && strncmp(known, usage, letters) == 0) {
            outUsage = u;
            outIndex = index;
            return true;
        }
    }
    return false;
}

} // namespace

//--- programs -----------------------------------------------------------------------------

GlProgram::GlProgram(GlDevice* owner, GLuint programName, const Sources& programSources) :
    Program(owner),
    sources(programSources)
{
    // The program linked by NewProgram becomes the plain variant; the other three start empty
    // until MakeVariant builds them.
    this->variants[0][0].name = programName;
    FindDeviceUniforms(this->variants[0][0]);
}

GlProgram::~GlProgram()
{
    this->ReleaseDeviceObjects();
}

// Deletes the block buffers and every variant's program with the device's context in use. It then
// resets the records and sources whether or not anything was deleted. glDeleteProgram ignores the
// 0 name of variants never built. With the plain variant and sources cleared, MakeVariant builds
// nothing afterwards.
void GlProgram::ReleaseDeviceObjects()
{
    if (this->GetName() && this->GetDevice()) {
        static_cast<GlDevice*>(this->GetDevice())->Use();
        for (const Block& b : this->blocks) {
            glDeleteBuffers(1, &b.buffer);
        }
        for (auto& row : this->variants) {
            for (Variant& v : row) {
                glDeleteProgram(v.name);
            }
        }
    }
    this->blocks.clear();
    for (auto& row : this->variants) {
        for (Variant& v : row) {
            v = Variant();
        }
    }
    this->sources = Sources();
}

// Returns a plain uniform's location, BlockLocation plus the block index for an array kept in a
// uniform block, or -1. For example, a missing "bones" with "bonesBlock" at index 2 gives
// BlockLocation + 2, which OnUniform turns back into block 2.
int GlProgram::GetUniformLocation(const char* uniformName)
{
    const GLuint name = this->GetName();
    if (!name || !uniformName || !this->GetDevice()) {
        return -1;
    }
    static_cast<GlDevice*>(this->GetDevice())->Use();
    const GLint location = glGetUniformLocation(name, uniformName);
    if (location >= 0) {
        return location;
    }
    // A large array lives in the block "<name>Block".
    const GLuint block = glGetUniformBlockIndex(name, (std::string(uniformName) + "Block").c_str());
    return block == GL_INVALID_INDEX ? -1 : BlockLocation + int(block);
}

GlProgram::Variant& GlProgram::GetVariant(bool clip, bool alphaTest)
{
    // Links each slot at most once. A failure sets failed so the link is not tried again on every
    // draw.
    const auto ready = [this](int c, int a) {
        if (!this->variants[c][a].name && !this->failed[c][a] && !this->MakeVariant(c, a)) {
            this->failed[c][a] = true;
        }
        return this->variants[c][a].name != 0;
    };
    const int c = clip ? 1 : 0;
    const int a = alphaTest ? 1 : 0;
    // Without what cannot be made: the alpha test first, then the clipping.
    if (ready(c, a)) {
        return this->variants[c][a];
    }
    // For example, with both asked: if (1,1) cannot be made, (1,0) keeps clipping, then (0,1)
    // keeps the test, and (0,0) comes last.
    if (ready(c, 0)) {
        return this->variants[c][0];
    }
    return ready(0, a) ? this->variants[0][a] : this->variants[0][0];
}

// Links the vertex text with or without clipping to the fragment text with or without the alpha
// test, reusing the plain program's attribute locations.
bool GlProgram::MakeVariant(int clip, int alphaTest)
{
    const Variant& plain = this->variants[0][0];
    // Needs the plain variant and the stored vertex text; ReleaseDeviceObjects clears both.
    if (!plain.name || this->sources.vertex[clip].empty()) {
        return false;
    }
    std::string log;
    const GLuint name = Link(this->sources.vertex[clip], this->sources.fragment[alphaTest], plain.name, log);
    if (!name) {
        win::Log("gfx::GlProgram: no %s variant of program #%u: %s",
                 clip ? (alphaTest ? "clipping and alpha-testing" : "clipping") : "alpha-testing", this->GetId(),
                 log.c_str());
        return false;
    }
    Variant& v = this->variants[clip][alphaTest];
    v.name = name;
    FindDeviceUniforms(v);
    // The same binding points as the plain variant, so the same buffers.
    for (const Block& b : this->blocks) {
        char blockName[128];
        // Inspect gave block i binding point i and stored i as b.index. The plain block's name is
        // found by that index, and the same-named block in the new program gets the same binding
        // point.
        glGetActiveUniformBlockName(plain.name, b.index, sizeof(blockName), nullptr, blockName);
        const GLuint index = glGetUniformBlockIndex(name, blockName);
        if (index != GL_INVALID_INDEX) {
            glUniformBlockBinding(name, index, b.index);
        }
    }
    // A new program starts with default uniform values, so the plain variant's current values are
    // copied and the location map is filled.
    this->CopyUniforms(v);
    return true;
}

// Copies every active uniform of the plain variant into the given variant, element by element. It
// also records, indexed by the plain location, the variant's location for SetUniform. glUniform
// writes to the program in use, so the variant is made current and the earlier program is restored
// afterwards.
void GlProgram::CopyUniforms(Variant& to)
{
    const GLuint from = this->variants[0][0].name;
    GLint used = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &used);
    glUseProgram(to.name);
    GLint count = 0;
    glGetProgramiv(from, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; i++) {
        char uniform[160];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(from, GLuint(i), sizeof(uniform), nullptr, &size, &type, uniform);
        // Arrays are reported as "name[0]" with a size, so the suffix is stripped to name each
        // element. For example, "lights[0]" with size 3 gives lights[0], lights[1] and lights[2].
        std::string base = uniform;
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) {
            base.resize(base.size() - 3);
        }
        for (GLint e = 0; e < size; e++) {
            const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : std::string(uniform);
            const GLint at = glGetUniformLocation(from, element.c_str());
            const GLint toAt = glGetUniformLocation(to.name, element.c_str());
            // Members of blocks have no location.
            if (at < 0 || toAt < 0) {
                continue;
            }
            // Gaps in the map hold -1, which SetUniform treats as absent.
            if (size_t(at) >= to.locations.size()) {
                to.locations.resize(size_t(at) + 1, -1);
            }
            to.locations[size_t(at)] = toAt;
            CopyUniform(from, at, toAt, type);
        }
    }
    glUseProgram(GLuint(used));
}

// Writes to the plain variant at location, then to each other built variant at the location its
// map gives. used is the program GL has in use; any other program is made current for the write,
// and used is restored after.
void GlProgram::SetUniform(GLuint used, int location, UniformType type, uint32_t count, const void* values) const
{
    const auto write = [used, type, count, values](GLuint name, GLint at) {
        if (!name || at < 0) {
            return;
        }
        if (name != used) {
            glUseProgram(name);
        }
        WriteUniform(at, type, count, values);
        if (name != used) {
            glUseProgram(used);
        }
    };
    write(this->GetName(), location);
    for (int c = 0; c < 2; c++) {
        for (int a = 0; a < 2; a++) {
            const Variant& v = this->variants[c][a];
            // Unbuilt variants are skipped; MakeVariant copies the plain values into them when
            // they are built.
            if ((c || a) && v.name) {
                // An array's elements have consecutive locations in every variant.
                const bool known = size_t(location) < v.locations.size();
                write(v.name, known ? v.locations[size_t(location)] : -1);
            }
        }
    }
}

// Records the plain variant's inputs and gives each of its uniform blocks a binding point and a
// buffer of the block's size. Inputs whose names do not parse, or whose location is 32 or more,
// are reported in outLog and left out.
void GlProgram::Inspect(std::string& outLog)
{
    const GLuint name = this->GetName();
    ForEachAttribute(name, [this, &outLog](const char* attribute, GLint location, GLenum type) {
        if (strncmp(attribute, "gl_", 3) == 0) {
            return;
        }
        Input input = {location, 0, 0, IsIntegerGlType(type)};
        // Locations must fit the 32-bit mask of enabled attributes that SetupInput keeps.
        if (!ParseInputName(attribute, input.usage, input.usageIndex) || location >= 32) {
            outLog += "input '";
            outLog += attribute;
            outLog += "' names no declaration usage (a_POSITION0, a_TEXCOORD1, ...); it reads (0, 0, 0, 1)\n";
            return;
        }
        this->inputs.push_back(input);
    });
    GLint numBlocks = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORM_BLOCKS, &numBlocks);
    for (GLint i = 0; i < numBlocks; i++) {
        GLint size = 0;
        glGetActiveUniformBlockiv(name, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Binding point i for block i; bound again before every draw.
        glUniformBlockBinding(name, GLuint(i), GLuint(i));
        Block block = {GLuint(i), 0, GLsizeiptr(size)};
        glGenBuffers(1, &block.buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, block.buffer);
        // The buffer's contents are undefined until UploadBlock writes them.
        glBufferData(GL_UNIFORM_BUFFER, block.size, nullptr, GL_DYNAMIC_DRAW);
        this->blocks.push_back(block);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Builds all four source texts, links only the plain pair, and returns a GlProgram that keeps the
// texts for later variants. On failure it returns nullptr with the reasons in outLog.
Program* GlDevice::NewProgram(const char* vertexSource, const char* fragmentSource, std::string& outLog)
{
    this->Use();
    std::string ending = vertexEpilogue;
    std::string clipEnding = ending + clippingEpilogue;
    // Both vertex endings get the same shift, optional fix-up and closing lines; in the clipping
    // one they follow the clip distances.
    for (std::string* text : {&ending, &clipEnding}) {
        *text += pixelShift;
        if (!this->clipControl) {
            *text += vertexFixUp;
        }
        *text += "    gl_Position = p;\n}\n";
    }
    GlProgram::Sources sources;
    sources.vertex[0] = vertexPrologue + std::string(vertexSource) + ending;
    sources.vertex[1] = clippingPrologue + std::string(vertexSource) + clipEnding;
    sources.fragment[0] = fragmentPrologue + std::string(fragmentSource) + fragmentEpilogue;
    sources.fragment[1] = fragmentPrologue + std::string(fragmentSource) + alphaTestEpilogue;
    // Passing 0 lets the linker choose the attribute locations that later variants copy.
    const GLuint name = Link(sources.vertex[0], sources.fragment[0], 0, outLog);
    if (!name) {
        return nullptr;
    }
    GlProgram* created = new GlProgram(this, name, sources);
    created->Inspect(outLog);
    return created;
}

// Switches GL to the plain variant of the current program, or to 0 without one; OnDraw chooses the
// variant for the render states later. Inputs differ per program, so the next draw sets up
// attributes again.
void GlDevice::OnProgram()
{
    this->Use();
    const GlProgram* current = static_cast<const GlProgram*>(this->program);
    this->usedProgram = current ? current->GetName() : 0;
    glUseProgram(this->usedProgram);
    this->inputDirty = true;
}

void GlDevice::OnUniform(int location, UniformType type, uint32_t count, const void* values)
{
    this->Use();
    GlProgram* p = static_cast<GlProgram*>(this->program);
    // The byte count is UniformComponents(type) times count times 4; for example, 4 components and
    // count 10 give 160 bytes.
    if (location >= GlProgram::BlockLocation) {
        this->UploadBlock(p, location - GlProgram::BlockLocation, size_t(UniformComponents(type)) * count * 4,
                          values);
        return;
    }
    p->SetUniform(this->usedProgram, location, type, count, values);
}

// Overwrites a block's buffer from its start with at most the block's size; an index that matches
// no block is ignored.
void GlDevice::UploadBlock(GlProgram* p, int blockIndex, size_t bytes, const void* values)
{
    for (const GlProgram::Block& b : p->GetBlocks()) {
        if (int(b.index) == blockIndex) {
            glBindBuffer(GL_UNIFORM_BUFFER, b.buffer);
            glBufferSubData(GL_UNIFORM_BUFFER, 0, std::min(GLsizeiptr(bytes), b.size), values);
            glBindBuffer(GL_UNIFORM_BUFFER, 0);
            return;
        }
    }
}

// Makes the variant for the clip-plane and alpha-test states current and binds each block's buffer
// to its binding point. It also re-sends the device uniforms a variant has not yet seen. Each
// variant keeps the serial it last received, so after a change each variant is updated when it is
// next used.
void GlDevice::UseProgramVariant(GlProgram* p)
{
    const uint32_t* rs = this->renderStates;
    // With the always function every fragment passes, so the plain fragment end is used.
    const bool alphaTest = rs[RS_ALPHATESTENABLE] && rs[RS_ALPHAFUNC] != CMP_ALWAYS;
    GlProgram::Variant& v = p->GetVariant(rs[RS_CLIPPLANEENABLE] != 0, alphaTest);
    if (v.name != this->usedProgram) {
        this->usedProgram = v.name;
        glUseProgram(v.name);
    }
    for (const GlProgram::Block& b : p->GetBlocks()) {
        glBindBufferBase(GL_UNIFORM_BUFFER, b.index, b.buffer);
    }
    if (v.viewportSeen != this->viewportSerial) {
        v.viewportSeen = this->viewportSerial;
        // Half a pixel, less 1/64: an edge on integer coordinates then lies
        // just before the pixel centres instead of on them, so it takes its
        // first row and column and leaves its last, as Direct3D does, and
        // whatever rule OpenGL has for ties does not come into play.
        const float shift = 1.0f - 1.0f / 32.0f;
        // For a 640-wide viewport, 0.96875 / 640 ≈ 0.00151 in clip units, and 2 units span 640
        // pixels, so x moves about 0.484 pixels. y gets the same amount for the height, negated.
        glUniform4f(v.pixelOffsetLocation, shift / float(this->viewport.width),
                    -shift / float(this->viewport.height), 0.0f, 0.0f);
    }
    if (v.clipPlanesSeen != this->clipPlaneSerial && v.clipPlaneLocation >= 0) {
        v.clipPlanesSeen = this->clipPlaneSerial;
        // Planes that are off get (0, 0, 0, 1), which keeps every visible
        // point, in case the implementation clips with them anyway.
        GLfloat planes[MaxClipPlanes][4];
        // Bit i of RS_CLIPPLANEENABLE turns plane i on.
        const uint32_t enabled = this->renderStates[RS_CLIPPLANEENABLE];
        for (uint32_t i = 0; i < MaxClipPlanes; i++) {
            for (int c = 0; c < 4; c++) {
                planes[i][c] = ((enabled >> i) & 1) ? this->clipPlanes[i][c] : (c == 3 ? 1.0f : 0.0f);
            }
        }
        glUniform4fv(v.clipPlaneLocation, GLsizei(MaxClipPlanes), &planes[0][0]);
    }
    if (v.alphaTestSeen != this->alphaTestSerial && v.alphaTestLocation >= 0) {
        v.alphaTestSeen = this->alphaTestSerial;
        // The fragment end rounds alpha to 8 bits before comparing, so an output alpha of 0.5
        // becomes int(127.5 + 0.5) = 128 and is compared with the reference's low byte.
        glUniform2i(v.alphaTestLocation, rs[RS_ALPHATESTENABLE] ? GLint(rs[RS_ALPHAFUNC]) : GLint(CMP_ALWAYS),
                    GLint(rs[RS_ALPHAREF] & 0xFF));
    }
}

//--- vertex input -----------------------------------------------------------------------------

void GlDevice::OnInput()
{
    this->inputDirty = true;
}

// Points each recorded input of the program at its declaration element. A non-zero upBuffer means
// the vertices come with the draw, and only stream 0 elements read from it. An input with no
// element or no buffer is disabled and gets the constant (0, 0, 0, 1). Attributes enabled by an
// earlier call but unused now are disabled.
void GlDevice::SetupInput(GlProgram* p, GLuint upBuffer, uint32_t upStride)
{
    uint32_t enabled = 0;
    for (const GlProgram::Input& input : p->GetInputs()) {
        const GLuint location = GLuint(input.location);
        const VertexElement* element = this->declaration->Find(input.usage, input.usageIndex);
        GLuint buffer = 0;
        uint32_t stride = 0;
        uint32_t offset = 0;
        if (element && upBuffer) {
            if (element->stream == 0) {
                buffer = upBuffer;
                stride = upStride;
            }
        } else if (element && this->streams[element->stream].buffer) {
            const Stream& stream = this->streams[element->stream];
            buffer = GlBufferName(stream.buffer);
            stride = stream.stride;
            offset = stream.offset;
        }
        if (!buffer) {
            glDisableVertexAttribArray(location);
            if (input.integer) {
                glVertexAttribI4i(location, 0, 0, 0, 1);
            } else {
                glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
            }
            continue;
        }
        const AttributeFormat format = DeclTypeToGl(element->type);
        // The pointer is a byte offset into the bound buffer, the stream's offset plus the
        // element's; for example, 256 and 12 give 268.
        const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset + element->offset));
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Only integer data for an integer input skips conversion; every other pairing goes
        // through glVertexAttribPointer, which converts to float.
        if (input.integer && format.integer) {
            glVertexAttribIPointer(location, format.size, format.type, GLsizei(stride), pointer);
        } else {
            glVertexAttribPointer(location, format.size, format.type, format.normalized, GLsizei(stride), pointer);
        }
        glEnableVertexAttribArray(location);
        enabled |= 1u << location;
    }
    const uint32_t stale = this->enabledAttributes & ~enabled;
    for (GLuint location = 0; location < 32; location++) {
        if (stale & (1u << location)) {
            glDisableVertexAttribArray(location);
        }
    }
    this->enabledAttributes = enabled;
    // For draws with per-draw data, OnDraw binds the index buffer itself.
    if (!upBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->indices ? GlBufferName(this->indices) : 0);
    }
}

//--- drawing ------------------------------------------------------------------------------------

void GlDevice::OnDraw(const DrawArgs& args)
{
    // Draws nothing when the targets do not form a complete framebuffer.
    this->Use();
    if (!this->BindTargets()) {
        return;
    }
    GlProgram* p = static_cast<GlProgram*>(this->program);
    this->UseProgramVariant(p);
    const GLenum mode = PrimitiveToGl(args.type);
    // Per-draw data is copied into the device's own buffers on every call.
    if (args.vertexData) {
        glBindBuffer(GL_ARRAY_BUFFER, this->upVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(args.vertexBytes), args.vertexData, GL_STREAM_DRAW);
        this->SetupInput(p, this->upVertexBuffer, args.vertexStride);
        // The attributes now point at upVertexBuffer, so the next buffer draw must set them up
        // again.
        this->inputDirty = true;
        if (args.indexed) {
            const bool wide = args.indexFormat == FMT_INDEX32;
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->upIndexBuffer);
            // The index data is count times 2 bytes, or times 4 for 32-bit indices.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(args.count) * (wide ? 4 : 2), args.indexData,
                         GL_STREAM_DRAW);
            glDrawElements(mode, GLsizei(args.count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        } else {
            glDrawArrays(mode, 0, GLsizei(args.count));
        }
        return;
    }
    // Attributes are set up again only after OnInput, OnProgram or a draw with per-draw data has
    // marked them.
    if (this->inputDirty) {
        this->SetupInput(p, 0, 0);
        this->inputDirty = false;
    }
    if (args.indexed) {
        const uint32_t size = this->indices->GetIndexSize();
        // The index offset is in bytes: startIndex 6 with 2-byte indices starts at byte 12.
        // baseVertex is added to every index read.
        glDrawElementsBaseVertex(mode, GLsizei(args.count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(uintptr_t(args.startIndex) * size),
                                 args.baseVertex);
    } else {
        glDrawArrays(mode, GLint(args.firstVertex), GLsizei(args.count));
    }
}

} // namespace gfx
