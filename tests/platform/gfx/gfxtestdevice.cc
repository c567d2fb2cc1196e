/*
 * Shared helpers for the graphics tests. LogCapture swaps the window log handler for one that
 * appends to a process-wide list of lines, and puts the previous handler back when it is
 * destroyed. SmallParams builds windowed presentation parameters. DrawKit compiles a pass-through
 * colour program and a vertex declaration, draws triangle lists, and reads render target 0 back by
 * copying it into system memory. OpenGlDevice and NullFixture create a driver and a device.
 * CloseDevice releases the kit's objects, then the device, then the driver, and expects each
 * release to drop the last reference.
 */
#include "gfxtestdevice.h"

#include <cstring>

namespace gfxtest
{
namespace
{

// A function-local static, so the list exists before the first capture and every LogCapture shares
// it. CaptureLine receives only the line, so the text must go somewhere it can reach without an
// instance.
std::vector<std::string>& CapturedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLine(const char* line)
{
    // The text is copied into a std::string, so the caller's buffer need not outlive the call.
    CapturedLines().push_back(line);
}

} // namespace

LogCapture::LogCapture()
{
    // Clearing first means a capture sees only lines logged after it was made. Two captures alive
    // at once share one list, and the newer one empties it when constructed.
    CapturedLines().clear();
    // The replaced handler is kept so the destructor can restore it. Nested captures unwind
    // correctly when they are destroyed in reverse order.
    this->previous = win::SetLogHandler(CaptureLine);
}

LogCapture::~LogCapture()
{
    // Only the handler is restored. The captured lines stay in the list until the next capture is
    // made or Clear is called.
    win::SetLogHandler(this->previous);
}

const std::vector<std::string>& LogCapture::Lines() const
{
    return CapturedLines();
}

// Checks every captured line in order for the substring. It returns true at the first hit and
// false when nothing was captured.
bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& line : CapturedLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::Clear()
{
    CapturedLines().clear();
}

// Only the size and the depth format vary; FMT_UNKNOWN switches the automatic depth-stencil buffer
// off. For example, SmallParams(32, 16, FMT_UNKNOWN) gives a 32x16 windowed X8R8G8B8 back buffer
// with no depth buffer.
gfx::PresentParameters SmallParams(uint32_t width, uint32_t height, gfx::Format depth)
{
    gfx::PresentParameters params = {};
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = gfx::FMT_X8R8G8B8;
    params.backBufferCount = 1;
    params.swapEffect = gfx::SWAPEFFECT_DISCARD;
    params.windowed = true;
    params.enableAutoDepthStencil = depth != gfx::FMT_UNKNOWN;
    params.autoDepthStencilFormat = depth;
    params.flags = gfx::PRESENTFLAG_LOCKABLE_BACKBUFFER;
    params.presentationInterval = gfx::PRESENT_INTERVAL_IMMEDIATE;
    return params;
}

// Matches ColorVertex: four floats at offset 0 take 16 bytes, then the 32-bit colour sits at
// offset 16. Both elements read from stream 0.
const gfx::VertexElement colorVertexElements[] = {
    {0, 0, gfx::DECLTYPE_FLOAT4, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0},
    {0, 16, gfx::DECLTYPE_D3DCOLOR, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_COLOR, 0},
    gfx::DECL_END,
};

// Unless UseTransform is 1, the position passes through unchanged, so the vertices must already be
// in clip space.
const char* const colorVertexSource =
    "in vec4 a_POSITION0;\n"
    "in vec4 a_COLOR0;\n"
    "uniform mat4 Transform;\n"
    "uniform int UseTransform;\n"
    "out vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = (UseTransform == 1) ? Transform * a_POSITION0 : a_POSITION0;\n"
    "    v_color = a_COLOR0;\n"
    "}\n";

const char* const colorFragmentSource =
    "in vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    o_COLOR0 = v_color;\n"
    "}\n";

// Releases only the program and the declaration. The device is not owned by the kit, so
// CloseDevice releases it separately.
DrawKit::~DrawKit()
{
    gfx::SafeRelease(this->program);
    gfx::SafeRelease(this->declaration);
}

// Each step is an ASSERT, so a failure returns from Build at once and skips the later steps. A
// failed compile prints the compiler log with the failure. The program and the declaration must be
// created before they can be set on the device.
void DrawKit::Build()
{
    std::string log;
    ASSERT_EQ(gfx::OK, this->device->CreateProgram(colorVertexSource, colorFragmentSource, &this->program, &log))
        << log;
    ASSERT_EQ(gfx::OK, this->device->CreateVertexDeclaration(colorVertexElements, &this->declaration));
    ASSERT_EQ(gfx::OK, this->device->SetProgram(this->program));
    ASSERT_EQ(gfx::OK, this->device->SetVertexDeclaration(this->declaration));
}

// The primitive count is size / 3, so extra vertices past a multiple of three are ignored; for
// example, 7 vertices draw 2 triangles. EndScene runs even when the draw fails, and the draw's
// result is returned, not EndScene's.
gfx::Result DrawKit::DrawTriangles(const std::vector<ColorVertex>& vertices)
{
    gfx::Result result = this->device->BeginScene();
    if (gfx::Failed(result)) {
        return result;
    }
    result = this->device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, uint32_t(vertices.size() / 3), vertices.data(),
                                           sizeof(ColorVertex));
    this->device->EndScene();
    return result;
}

// Both uniform locations are looked up by name on every call. The flag is set to 1 each time, so
// the shader applies Transform from then on. The matrix is passed as the address of its first
// element.
void DrawKit::SetTransform(const gfx::Matrix& matrix)
{
    const int on = 1;
    this->device->SetUniform(this->program->GetUniformLocation("Transform"), gfx::UNIFORM_MATRIX4, 1,
                             &matrix.m[0][0]);
    this->device->SetUniform(this->program->GetUniformLocation("UseTransform"), gfx::UNIFORM_INT1, 1, &on);
}

// The target is copied into a system-memory surface of the same size and format, and that copy is
// locked. The result is empty when there is no target, or when the copy or the lock fails.
std::vector<uint32_t> DrawKit::ReadTarget()
{
    std::vector<uint32_t> pixels;
    gfx::Surface* target = nullptr;
    gfx::Surface* copy = nullptr;
    EXPECT_EQ(gfx::OK, this->device->GetRenderTarget(0, &target));
    if (!target) {
        return pixels;
    }
    const gfx::SurfaceDesc desc = target->Desc();
    EXPECT_EQ(gfx::OK, this->device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                 gfx::POOL_SYSTEMMEM, &copy));
    if (copy && this->device->GetRenderTargetData(target, copy) == gfx::OK) {
        gfx::LockedRect locked = {};
        if (copy->LockRect(locked, nullptr, gfx::LOCK_READONLY) == gfx::OK) {
            // Rows are copied one at a time because the lock's pitch can be wider than width * 4
            // bytes. The output is tightly packed, with width entries per row and the top row
            // first.
            pixels.resize(size_t(desc.width) * desc.height);
            for (uint32_t y = 0; y < desc.height; y++) {
                memcpy(&pixels[size_t(y) * desc.width], static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                       desc.width * 4);
            }
            copy->UnlockRect();
        }
    }
    gfx::SafeRelease(copy);
    // GetRenderTarget added a reference, and it is released here on every path that obtained a
    // target.
    target->Release();
    return pixels;
}

// outDevice is set to nullptr up front. If creating the device fails, the driver stays in
// outDriver, so the caller still has something to release.
bool OpenGlDevice(const gfx::GlOptions& options, uint32_t size, gfx::Driver*& outDriver, gfx::Device*& outDevice)
{
    outDriver = gfx::CreateGlDriver(options);
    outDevice = nullptr;
    if (!outDriver) {
        return false;
    }
    // A square target of size x size, with the default D24S8 depth format.
    gfx::PresentParameters params = SmallParams(size, size);
    EXPECT_EQ(gfx::OK, outDriver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr,
                                               gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &outDevice));
    return outDevice != nullptr;
}

// The kit's objects are released first, then the device, then the driver. Each pointer is set to
// null, so a second call releases nothing more.
void CloseDevice(DrawKit& kit, gfx::Driver*& driver)
{
    gfx::SafeRelease(kit.program);
    gfx::SafeRelease(kit.declaration);
    if (kit.device) {
        EXPECT_EQ(0u, kit.device->Release());
        kit.device = nullptr;
    }
    if (driver) {
        EXPECT_EQ(0u, driver->Release());
        driver = nullptr;
    }
}

// Uses the Null back end with the default adapter info. If the ASSERT fails, the test stops, but
// TearDown still runs with whatever was made.
void NullFixture::SetUp()
{
    this->driver = gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
    gfx::PresentParameters params = SmallParams();
    ASSERT_EQ(gfx::OK, this->driver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr,
                                                  gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device));
}

void NullFixture::TearDown()
{
    // Moves the device into a temporary kit so CloseDevice can release it. The kit's program and
    // declaration are null, so only the device and the driver go, and the kit's destructor then
    // finds nothing left to release.
    DrawKit kit;
    kit.device = this->device;
    this->device = nullptr;
    CloseDevice(kit, this->driver);
}

// Maps pixel x to x * 2 / width - 1 and pixel y to 1 - y * 2 / height, so screen y grows downward.
// For example, with width 64, left 16 becomes -0.5 and right 48 becomes 0.5; with height 64, top 0
// becomes 1. w is 1, so the perspective divide leaves the position unchanged.
std::vector<ColorVertex> ScreenQuad(float left, float top, float right, float bottom, float z, uint32_t color,
                                    uint32_t width, uint32_t height)
{
    auto cx = [width](float x) { return x * 2.0f / float(width) - 1.0f; };
    auto cy = [height](float y) { return 1.0f - y * 2.0f / float(height); };
    const ColorVertex tl = {cx(left), cy(top), z, 1.0f, color};
    const ColorVertex tr = {cx(right), cy(top), z, 1.0f, color};
    const ColorVertex bl = {cx(left), cy(bottom), z, 1.0f, color};
    const ColorVertex br = {cx(right), cy(bottom), z, 1.0f, color};
    // Clockwise on the screen: Direct3D's front faces.
    return {tl, tr, bl, bl, tr, br};
}

} // namespace gfxtest
