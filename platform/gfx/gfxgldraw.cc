#include "platform/gfx/gfxgl.h"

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
    "uniform vec4 k_ClipPlane[8];\n"
    "out float gl_ClipDistance[8];\n"
    "#define main k_Main\n"
    "#line 1\n";

/// Clip distances against the position as the program wrote it, then the
/// shift of Direct3D's pixel centres (half a pixel right and down).
const char* const vertexEpilogue =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    k_Main();\n"
    "    vec4 p = gl_Position;\n"
    "    for (int i = 0; i < 8; i++) {\n"
    "        gl_ClipDistance[i] = dot(p, k_ClipPlane[i]);\n"
    "    }\n"
    "    p.xy += k_PixelOffset.xy * p.w;\n";

/// Without glClipControl: flip y and map z from 0..w to -w..w.
const char* const vertexFixUp =
    "    p.y = -p.y;\n"
    "    p.z = 2.0 * p.z - p.w;\n";

const char* const fragmentPrologue =
    "#version 330 core\n"
    "layout(location = 0) out vec4 o_COLOR0;\n"
    "layout(location = 1) out vec4 o_COLOR1;\n"
    "layout(location = 2) out vec4 o_COLOR2;\n"
    "layout(location = 3) out vec4 o_COLOR3;\n"
    "uniform ivec2 k_AlphaTest;\n"
    "#define main k_Main\n"
    "#line 1\n";

/// The alpha test: the function (8, always, when off) against the reference,
/// both as 8-bit values.
const char* const fragmentEpilogue =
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
    case DECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, false};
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

GlProgram::GlProgram(GlDevice* owner, GLuint programName) : Program(owner), name(programName)
{
}

GlProgram::~GlProgram()
{
    this->ReleaseDeviceObjects();
}

void GlProgram::ReleaseDeviceObjects()
{
    if (this->name && this->GetDevice()) {
        static_cast<GlDevice*>(this->GetDevice())->Use();
        for (const Block& b : this->blocks) {
            glDeleteBuffers(1, &b.buffer);
        }
        glDeleteProgram(this->name);
    }
    this->blocks.clear();
    this->name = 0;
}

int GlProgram::GetUniformLocation(const char* uniformName)
{
    if (!this->name || !uniformName || !this->GetDevice()) {
        return -1;
    }
    static_cast<GlDevice*>(this->GetDevice())->Use();
    const GLint location = glGetUniformLocation(this->name, uniformName);
    if (location >= 0) {
        return location;
    }
    // A large array lives in the block "<name>Block".
    const GLuint block = glGetUniformBlockIndex(this->name, (std::string(uniformName) + "Block").c_str());
    return block == GL_INVALID_INDEX ? -1 : BlockLocation + int(block);
}

void GlProgram::Inspect(std::string& outLog)
{
    GLint count = 0;
    glGetProgramiv(this->name, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; i++) {
        char attribute[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(this->name, GLuint(i), sizeof(attribute), nullptr, &size, &type, attribute);
        const GLint location = glGetAttribLocation(this->name, attribute);
        if (location < 0 || strncmp(attribute, "gl_", 3) == 0) {
            continue;
        }
        Input input = {location, 0, 0, IsIntegerGlType(type)};
        if (!ParseInputName(attribute, input.usage, input.usageIndex) || location >= 32) {
            outLog += "input '";
            outLog += attribute;
            outLog += "' names no declaration usage (a_POSITION0, a_TEXCOORD1, ...); it reads (0, 0, 0, 1)\n";
            continue;
        }
        this->inputs.push_back(input);
    }
    GLint numBlocks = 0;
    glGetProgramiv(this->name, GL_ACTIVE_UNIFORM_BLOCKS, &numBlocks);
    for (GLint i = 0; i < numBlocks; i++) {
        GLint size = 0;
        glGetActiveUniformBlockiv(this->name, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Binding point i for block i; bound again before every draw.
        glUniformBlockBinding(this->name, GLuint(i), GLuint(i));
        Block block = {GLuint(i), 0, GLsizeiptr(size)};
        glGenBuffers(1, &block.buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, block.buffer);
        glBufferData(GL_UNIFORM_BUFFER, block.size, nullptr, GL_DYNAMIC_DRAW);
        this->blocks.push_back(block);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    this->pixelOffsetLocation = glGetUniformLocation(this->name, "k_PixelOffset");
    this->clipPlaneLocation = glGetUniformLocation(this->name, "k_ClipPlane");
    this->alphaTestLocation = glGetUniformLocation(this->name, "k_AlphaTest");
}

Program* GlDevice::NewProgram(const char* vertexSource, const char* fragmentSource, std::string& outLog)
{
    this->Use();
    std::string vertex = vertexPrologue;
    vertex += vertexSource;
    vertex += vertexEpilogue;
    if (!this->clipControl) {
        vertex += vertexFixUp;
    }
    vertex += "    gl_Position = p;\n}\n";
    std::string fragment = fragmentPrologue;
    fragment += fragmentSource;
    fragment += fragmentEpilogue;

    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, "vertex", outLog);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, "fragment", outLog);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return nullptr;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glLinkProgram(name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        std::string info(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(name, GLsizei(info.size()), nullptr, &info[0]);
        outLog += "link: ";
        outLog += info.c_str();
        glDeleteProgram(name);
        return nullptr;
    }
    GlProgram* created = new GlProgram(this, name);
    created->Inspect(outLog);
    return created;
}

void GlDevice::OnProgram()
{
    this->Use();
    const GlProgram* current = static_cast<const GlProgram*>(this->program);
    glUseProgram(current ? current->GetName() : 0);
    this->inputDirty = true;
}

void GlDevice::OnUniform(int location, UniformType type, uint32_t count, const void* values)
{
    this->Use();
    if (location >= GlProgram::BlockLocation) {
        this->UploadBlock(static_cast<GlProgram*>(this->program), location - GlProgram::BlockLocation,
                          size_t(UniformComponents(type)) * count * 4, values);
        return;
    }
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

void GlDevice::UpdateProgramUniforms(GlProgram* p)
{
    for (const GlProgram::Block& b : p->GetBlocks()) {
        glBindBufferBase(GL_UNIFORM_BUFFER, b.index, b.buffer);
    }
    if (p->viewportSeen != this->viewportSerial) {
        p->viewportSeen = this->viewportSerial;
        // Half a pixel, less 1/64: an edge on integer coordinates then lies
        // just before the pixel centres instead of on them, so it takes its
        // first row and column and leaves its last, as Direct3D does, and
        // whatever rule OpenGL has for ties does not come into play.
        const float shift = 1.0f - 1.0f / 32.0f;
        glUniform4f(p->pixelOffsetLocation, shift / float(this->viewport.width),
                    -shift / float(this->viewport.height), 0.0f, 0.0f);
    }
    if (p->clipPlanesSeen != this->clipPlaneSerial) {
        p->clipPlanesSeen = this->clipPlaneSerial;
        // Planes that are off get (0, 0, 0, 1), which keeps every visible
        // point, in case the implementation clips with them anyway.
        GLfloat planes[MaxClipPlanes][4];
        const uint32_t enabled = this->renderStates[RS_CLIPPLANEENABLE];
        for (uint32_t i = 0; i < MaxClipPlanes; i++) {
            for (int c = 0; c < 4; c++) {
                planes[i][c] = ((enabled >> i) & 1) ? this->clipPlanes[i][c] : (c == 3 ? 1.0f : 0.0f);
            }
        }
        glUniform4fv(p->clipPlaneLocation, GLsizei(MaxClipPlanes), &planes[0][0]);
    }
    if (p->alphaTestSeen != this->alphaTestSerial) {
        p->alphaTestSeen = this->alphaTestSerial;
        const uint32_t* rs = this->renderStates;
        glUniform2i(p->alphaTestLocation, rs[RS_ALPHATESTENABLE] ? GLint(rs[RS_ALPHAFUNC]) : GLint(CMP_ALWAYS),
                    GLint(rs[RS_ALPHAREF] & 0xFF));
    }
}

//--- vertex input -----------------------------------------------------------------------------

void GlDevice::OnInput()
{
    this->inputDirty = true;
}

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
        const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset + element->offset));
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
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
    if (!upBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->indices ? GlBufferName(this->indices) : 0);
    }
}

//--- drawing ------------------------------------------------------------------------------------

void GlDevice::OnDraw(const DrawArgs& args)
{
    this->Use();
    if (!this->BindTargets()) {
        return;
    }
    GlProgram* p = static_cast<GlProgram*>(this->program);
    this->UpdateProgramUniforms(p);
    const GLenum mode = PrimitiveToGl(args.type);
    if (args.vertexData) {
        glBindBuffer(GL_ARRAY_BUFFER, this->upVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(args.vertexBytes), args.vertexData, GL_STREAM_DRAW);
        this->SetupInput(p, this->upVertexBuffer, args.vertexStride);
        this->inputDirty = true;
        if (args.indexed) {
            const bool wide = args.indexFormat == FMT_INDEX32;
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->upIndexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(args.count) * (wide ? 4 : 2), args.indexData,
                         GL_STREAM_DRAW);
            glDrawElements(mode, GLsizei(args.count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        } else {
            glDrawArrays(mode, 0, GLsizei(args.count));
        }
        return;
    }
    if (this->inputDirty) {
        this->SetupInput(p, 0, 0);
        this->inputDirty = false;
    }
    if (args.indexed) {
        const uint32_t size = this->indices->GetIndexSize();
        glDrawElementsBaseVertex(mode, GLsizei(args.count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(uintptr_t(args.startIndex) * size),
                                 args.baseVertex);
    } else {
        glDrawArrays(mode, GLint(args.firstVertex), GLsizei(args.count));
    }
}

} // namespace gfx
