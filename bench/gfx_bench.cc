// The graphics layer against plain OpenGL doing the same work on the same
// implementation (llvmpipe when headless). Two cases, each once through the
// layer ("<case>/layer") and once through OpenGL directly ("<case>/gl"):
//   ClearPresent  clear a 1024x768 frame (colour, depth, stencil) and present it;
//   Draw1000      a frame of 1,000 small indexed triangle lists, each with its
//                 own colour parameter, cleared and presented.
// Every frame ends with glFinish, so the times hold the rendering itself; a
// first frame before the timing compiles the programs.
// After all runs the program prints "ratio <case>: X.XX", the layer's real
// time over OpenGL's; the goal is 1.15 at most.
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/window/winwindow.h"

#include "kbenchrawgl.h"
#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Width and Height size both the layer's back buffer and the raw offscreen frame, so both paths
// clear and present the same 1024x768 pixels; MeshVertices also divides by them to turn pixel
// offsets into clip-space units.
const int Width = 1024;
const int Height = 768;
const int NumMeshes = 1000;

// Sixteen bytes of four floats, matching DECLTYPE_FLOAT4 at offset 0 in the layer's declaration
// and glVertexAttribPointer(0, 4, GL_FLOAT) with stride sizeof(Vertex) in the raw path.
struct Vertex
{
    float x, y, z, w;
};

/// 1,000 quads of 4 corners, 10 x 10 pixels each, on a grid over the frame.
std::vector<Vertex> MeshVertices()
{
    std::vector<Vertex> vertices;
    for (int i = 0; i < NumMeshes; i++) {
        // The grid is 40 quads per row, 25 pixels apart across and 30 down; for i = 41, column 1
        // gives left = 50/1024 - 1 ≈ -0.951 and row 1 gives top = 1 - 60/768 ≈ 0.922, and the 25th
        // and last row has top = 1 - 1440/768 = -0.875.
        const float left = float((i % 40) * 25) * 2.0f / Width - 1.0f;
        const float top = 1.0f - float((i / 40) * 30) * 2.0f / Height;
        // Clip space spans 2 units over 1024 pixels, so 20/Width is 10 pixels; 20/Height is
        // likewise 10 pixels down.
        const float right = left + 20.0f / Width;
        const float bottom = top - 20.0f / Height;
        // Corners go top-left, top-right, bottom-left, bottom-right, the order quadIndices
        // expects; w = 1 keeps clip and device coordinates equal, and z = 0.5 passes the LEQUAL
        // test against a cleared depth of 1.0.
        vertices.push_back({left, top, 0.5f, 1.0f});
        vertices.push_back({right, top, 0.5f, 1.0f});
        vertices.push_back({left, bottom, 0.5f, 1.0f});
        vertices.push_back({right, bottom, 0.5f, 1.0f});
    }
    return vertices;
}

// One six-index list serves every quad because each draw shifts the base vertex by 4 * i. Both
// triangles, (0,1,2) and (2,1,3), wind clockwise on screen, so with GL_CW front faces the raw
// path's back-face culling keeps them.
const uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};

// Neither body has a version line or an output declaration: CompileRaw adds them for plain OpenGL,
// while the layer's CreateProgram is given these texts unchanged.
const char* const vertexBody = "in vec4 a_POSITION0;\n"
                               "void main() { gl_Position = a_POSITION0; }\n";
const char* const fragmentBody = "uniform vec4 Color;\n"
                                 "void main() { o_COLOR0 = Color; }\n";

win::Window* OpenWindow()
{
    win::WindowDesc desc;
    desc.title = "gfx bench";
    desc.width = Width;
    desc.height = Height;
    return win::Window::Open(desc);
}

//--- through the layer ----------------------------------------------------------

struct Layer
{
    // Members start null so the destructor can release whatever Open obtained before a failure.
    gfx::Driver* driver = nullptr;
    win::Window* window = nullptr;
    gfx::Device* device = nullptr;

    // False when the driver, the window or the device cannot be made; anything already created
    // stays in the members for the destructor.
    bool Open()
    {
        this->driver = gfx::CreateGlDriver(gfx::GlOptions());
        this->window = OpenWindow();
        if (!this->driver || !this->window) {
            return false;
        }
        // Zero-initialised, so every field not set below is zero. D24S8 matches the raw frame's
        // GL_DEPTH24_STENCIL8, and the immediate interval matches the raw context's swap interval
        // of 0, so neither path waits for vertical sync.
        gfx::PresentParameters params = {};
        params.backBufferWidth = Width;
        params.backBufferHeight = Height;
        params.backBufferFormat = gfx::FMT_X8R8G8B8;
        params.swapEffect = gfx::SWAPEFFECT_DISCARD;
        params.deviceWindow = this->window;
        params.windowed = true;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = gfx::FMT_D24S8;
        params.presentationInterval = gfx::PRESENT_INTERVAL_IMMEDIATE;
        return this->driver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, this->window,
                                          gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device) == gfx::OK;
    }
    // Releases in reverse order of creation: the device first, then the window it presents to,
    // then the driver.
    ~Layer()
    {
        gfx::SafeRelease(this->device);
        delete this->window;
        gfx::SafeRelease(this->driver);
    }
};

void ClearPresentLayer(benchmark::State& state)
{
    Layer layer;
    if (!layer.Open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    gfx::Device* dev = layer.device;
    auto frame = [dev]() {
        // 0xFF203040 is the same colour ClearPresentGl sets as 0.125, 0.1875, 0.25 (0x20, 0x30 and
        // 0x40 over 256), with depth 1.0 and stencil 0 as there.
        dev->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF203040, 1.0f, 0);
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        // Waits until OpenGL has finished the frame, so each iteration measures the rendering and
        // not just the queuing of commands.
        glFinish();
    };
    // An untimed first frame, as in every case, so one-time setup falls outside the measurement.
    frame();
    for (auto _ : state) {
        frame();
    }
}

void Draw1000Layer(benchmark::State& state)
{
    Layer layer;
    if (!layer.Open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    gfx::Device* dev = layer.device;
    gfx::Program* program = nullptr;
    gfx::VertexDeclaration* declaration = nullptr;
    gfx::VertexBuffer* vb = nullptr;
    gfx::IndexBuffer* ib = nullptr;
    // A single element, a float4 position at offset 0 of stream 0; DECL_END ends the list.
    const gfx::VertexElement elements[] = {
        {0, 0, gfx::DECLTYPE_FLOAT4, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0}, gfx::DECL_END};
    const std::vector<Vertex> vertices = MeshVertices();
    void* data = nullptr;
    // The chain stops at the first creation that does not return OK and skips the case.
    if (dev->CreateProgram(vertexBody, fragmentBody, &program, nullptr) != gfx::OK ||
        dev->CreateVertexDeclaration(elements, &declaration) != gfx::OK ||
        dev->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), gfx::USAGE_WRITEONLY, 0,
                                gfx::POOL_MANAGED, &vb) != gfx::OK ||
        dev->CreateIndexBuffer(sizeof(quadIndices), gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16, gfx::POOL_MANAGED,
                               &ib) != gfx::OK) {
        state.SkipWithError("no program or buffers");
        return;
    }
    // The whole vertex list is copied through the pointer that Lock returns, before Unlock.
    vb->Lock(0, 0, &data, 0);
    memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    memcpy(data, quadIndices, sizeof(quadIndices));
    ib->Unlock();
    // All bindings are made once here and are relied on by every frame; they are cleared only
    // after the timed loop.
    dev->SetProgram(program);
    dev->SetVertexDeclaration(declaration);
    dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
    dev->SetIndices(ib);
    // Looked up once; the frame reuses the location for all 1,000 uploads.
    const int colorLocation = program->GetUniformLocation("Color");
    auto frame = [dev, colorLocation]() {
        dev->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        dev->BeginScene();
        for (int i = 0; i < NumMeshes; i++) {
            // The colour repeats every 35 meshes; for i = 12 it is (5/7 ≈ 0.714, 2/5 = 0.4, 0.5,
            // 1). Draw1000Gl uses the same formula, so both paths upload identical values.
            const float color[4] = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f};
            dev->SetUniform(colorLocation, gfx::UNIFORM_FLOAT4, 1, color);
            // Base vertex 4 * i, 4 vertices, start index 0 and 2 triangles, which is six indices,
            // the same draw as glDrawElementsBaseVertex(GL_TRIANGLES, 6, ..., 4 * i); for i = 999
            // it reads vertices 3996 to 3999.
            dev->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 4 * i, 0, 4, 0, 2);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    };
    // The first frame compiles the programs' variants; it is not timed.
    frame();
    for (auto _ : state) {
        frame();
    }
    // Bindings are cleared before the objects are released, so the device holds none of them when
    // they go.
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    dev->SetProgram(nullptr);
    dev->SetVertexDeclaration(nullptr);
    vb->Release();
    ib->Release();
    declaration->Release();
    program->Release();
}

//--- plain OpenGL -------------------------------------------------------------------

/// Plain OpenGL with the layer's default state: depth test, clockwise front faces.
struct Raw : kBenchRawGl
{
    bool Open()
    {
        if (!kBenchRawGl::Open("gfx bench", Width, Height)) {
            return false;
        }
        // LEQUAL depth testing, no dithering and clockwise front faces copy the layer's default
        // state, so both paths rasterise under equal settings.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_DITHER);
        glFrontFace(GL_CW);
        return true;
    }
};

GLuint CompileRaw(GLenum stage, const char* body)
{
    // Both texts are built and the stage picks one: the vertex shader gets only the version line,
    // and any other stage also gets o_COLOR0 declared at location 0.
    const std::string source = std::string("#version 330 core\nlayout(location = 0) out vec4 o_COLOR0;\n") + body;
    const std::string vertex = std::string("#version 330 core\n") + body;
    return kBenchRawGl::Compile(stage, (stage == GL_VERTEX_SHADER) ? vertex.c_str() : source.c_str());
}

void ClearPresentGl(benchmark::State& state)
{
    Raw raw;
    if (!raw.Open()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // Captures raw by reference, since Present needs its framebuffer and window.
    auto frame = [&raw]() {
        glClearColor(0.125f, 0.1875f, 0.25f, 1.0f);
        // Depth and stencil clear values are set each frame, as the layer's Clear passes 1.0 and 0
        // on every call.
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        raw.Present();
        glFinish();
    };
    frame();
    for (auto _ : state) {
        frame();
    }
}

void Draw1000Gl(benchmark::State& state)
{
    Raw raw;
    if (!raw.Open()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLuint program = glCreateProgram();
    GLuint vs = CompileRaw(GL_VERTEX_SHADER, vertexBody);
    GLuint fs = CompileRaw(GL_FRAGMENT_SHADER, fragmentBody);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect only at the link below; location 0 has to match glVertexAttribPointer(0, ...)
    // further down.
    glBindAttribLocation(program, 0, "a_POSITION0");
    glLinkProgram(program);
    glUseProgram(program);
    const GLint colorLocation = glGetUniformLocation(program, "Color");
    const std::vector<Vertex> vertices = MeshVertices();
    // buffers[0] holds the vertices and buffers[1] the indices; the element-array binding is
    // recorded in the vertex array that kBenchRawGl::Open bound.
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A null pointer here is an offset of 0 into the bound array buffer.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // Culls back faces by default; every quad is clockwise and so front-facing under GL_CW, and
    // none is dropped.
    glEnable(GL_CULL_FACE);
    auto frame = [&raw, colorLocation]() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < NumMeshes; i++) {
            const float color[4] = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f};
            glUniform4fv(colorLocation, 1, color);
            // nullptr is offset 0 into the bound index buffer, and 4 * i selects the quad's four
            // vertices.
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 4 * i);
        }
        raw.Present();
        glFinish();
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    // Deleted after timing while the context is still current; raw tears down the context when it
    // goes out of scope.
    glDeleteBuffers(2, buffers);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}

// Real (wall) time, since each frame waits in glFinish for rendering; the reporter below reads
// real times too.
BENCHMARK(ClearPresentLayer)->Name("ClearPresent/layer")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearPresentGl)->Name("ClearPresent/gl")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Draw1000Layer)->Name("Draw1000/layer")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Draw1000Gl)->Name("Draw1000/gl")->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Headless by default, as in the tests.
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        // Only when none of the three variables is set, so an existing display is used when there
        // is one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    benchmark::Initialize(&argc, argv);
    // Takes each case's median real time; PrintRatio divides the layer's by OpenGL's and compares
    // it with 1.15.
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("clear and present, layer / raw GL", "ClearPresent/layer", "ClearPresent/gl", 1.15);
    reporter.PrintRatio("1,000 draws, layer / raw GL", "Draw1000/layer", "Draw1000/gl", 1.15);
    benchmark::Shutdown();
    // Returns 0 whatever the ratios, which are only printed.
    return 0;
}
