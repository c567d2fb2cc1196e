// The rules every device keeps, checked on the Null back end (the OpenGL
// one shares this code).
#include "gfxtestdevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfx;
using gfxtest::ColorVertex;
using gfxtest::LogCapture;

namespace
{

class DeviceTest : public ::testing::Test
{
protected:
    // Each test starts on a fresh Null device built from the default adapter and the small test
    // parameters; tests that need other parameters call Close and then Open again inside their
    // body.
    void SetUp() override { this->Open(DefaultAdapterInfo(), gfxtest::SmallParams()); }
    void TearDown() override { this->Close(); }
    // A driver is created for the given adapter first and the device is made from it with hardware
    // vertex processing, so every device here has a driver behind it.
    void Open(const AdapterInfo& adapter, PresentParameters params)
    {
        this->driver = CreateNullDriver(adapter);
        ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr,
                                                 CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device));
    }
    // The device is released before the driver that made it; tests that reopen call this first, so
    // the fixture never holds two devices at once.
    void Close()
    {
        SafeRelease(this->device);
        SafeRelease(this->driver);
    }
    NullDevice* Null() { return AsNullDevice(this->device); }

    Driver* driver = nullptr;
    Device* device = nullptr;
};

TEST_F(DeviceTest, StartsWithDefaultStatesAndTargets)
{
    // GetRenderState writes its result through this reference, and the same variable is reused for
    // every state read below.
    uint32_t value = 0;
    // Each row pairs a state with the value a new device must report; float-valued states such as
    // fog end and point size are compared as their bit patterns through FloatBits.
    const struct
    {
        RenderStateType state;
        uint32_t value;
    } defaults[] = {
        {RS_ZENABLE, ZB_TRUE},      {RS_CULLMODE, CULL_CCW},           {RS_ZFUNC, CMP_LESSEQUAL},
        {RS_SRCBLEND, BLEND_ONE},   {RS_DESTBLEND, BLEND_ZERO},        {RS_COLORWRITEENABLE, 0xF},
        {RS_ALPHAFUNC, CMP_ALWAYS}, {RS_STENCILMASK, 0xFFFFFFFF},      {RS_LIGHTING, 1},
        {RS_FOGEND, FloatBits(1.0f)}, {RS_POINTSIZE, FloatBits(1.0f)}, {RS_BLENDOPALPHA, BLENDOP_ADD},
    };
    for (const auto& d : defaults) {
        ASSERT_EQ(OK, this->device->GetRenderState(d.state, value));
        EXPECT_EQ(d.value, value) << "state " << d.state;
    }
    // Sampler 3 is read rather than sampler 0, to show the default address mode holds for samplers
    // past the first.
    ASSERT_EQ(OK, this->device->GetSamplerState(3, SAMP_ADDRESSU, value));
    EXPECT_EQ(uint32_t(TADDRESS_WRAP), value);
    Surface* target = nullptr;
    // Render target 0 of a new device is the back buffer itself, so both queries must return the
    // same surface, each with its own reference.
    ASSERT_EQ(OK, this->device->GetRenderTarget(0, &target));
    Surface* back = nullptr;
    ASSERT_EQ(OK, this->device->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    EXPECT_EQ(back, target);
    EXPECT_EQ(NOTFOUND, this->device->GetRenderTarget(1, &target));
    // The failed query for target 1 may have changed target, so it is set back to the surface
    // before the two references from the successful queries are dropped.
    target = back;
    target->Release();
    back->Release();
    Viewport vp = {};
    this->device->GetViewport(vp);
    // The viewport starts out covering the whole back buffer, 64 pixels wide with the default
    // parameters, with depths running up to 1.
    EXPECT_EQ(64u, vp.width);
    EXPECT_EQ(1.0f, vp.maxZ);
}

TEST_F(DeviceTest, NoDepthBufferMeansDepthTestOff)
{
    this->Close();
    // The third argument opens the device with FMT_UNKNOWN as the depth format, so it has no depth
    // buffer.
    this->Open(DefaultAdapterInfo(), gfxtest::SmallParams(64, 64, FMT_UNKNOWN));
    // Starting at 1 shows that the query really writes ZB_FALSE rather than leaving the variable
    // alone.
    uint32_t value = 1;
    this->device->GetRenderState(RS_ZENABLE, value);
    EXPECT_EQ(uint32_t(ZB_FALSE), value);
    Surface* depth = nullptr;
    EXPECT_EQ(NOTFOUND, this->device->GetDepthStencilSurface(&depth));
    LogCapture log;
    // Clearing depth is refused when there is no depth surface to clear.
    EXPECT_EQ(INVALIDCALL, this->device->Clear(0, nullptr, CLEAR_ZBUFFER, 0, 1.0f, 0));
}

TEST_F(DeviceTest, RefusesCallsThatBreakTheRules)
{
    // The capture is opened before the calls, so the messages that explain each refusal can be
    // checked below.
    LogCapture log;
    Surface* plain = nullptr;
    // A plain system-memory surface is made so the test can try it as a render target and as a
    // depth surface.
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &plain));
    const Rect rect = {0, 0, 1, 1};
    const float values[4] = {};
    IndexBuffer* ib = nullptr;
    struct Case
    {
        const char* what;
        Result result;
    };
    // Every call in this table runs while the array is built, in the order written, so no scene is
    // open when EndScene and DrawPrimitive run and both fail for that reason.
    const Case cases[] = {
        {"unknown render state", this->device->SetRenderState(RenderStateType(1), 0)},
        {"cull mode 4", this->device->SetRenderState(RS_CULLMODE, 4)},
        {"blend 0", this->device->SetRenderState(RS_SRCBLEND, 0)},
        {"stencil op 9", this->device->SetRenderState(RS_STENCILPASS, 9)},
        {"sampler 16", this->device->SetSamplerState(16, SAMP_ADDRESSU, TADDRESS_WRAP)},
        {"address 6", this->device->SetSamplerState(0, SAMP_ADDRESSU, 6)},
        {"target 0 empty", this->device->SetRenderTarget(0, nullptr)},
        {"target 4", this->device->SetRenderTarget(4, nullptr)},
        {"plain surface as target", this->device->SetRenderTarget(1, plain)},
        {"plain surface as depth", this->device->SetDepthStencilSurface(plain)},
        {"rectangles missing", this->device->Clear(1, nullptr, CLEAR_TARGET, 0, 1.0f, 0)},
        {"no clear flags", this->device->Clear(0, nullptr, 0, 0, 1.0f, 0)},
        {"depth 2", this->device->Clear(0, nullptr, CLEAR_ZBUFFER, 0, 2.0f, 0)},
        {"viewport outside", this->device->SetViewport({32, 0, 64, 64, 0.0f, 1.0f})},
        {"viewport depths", this->device->SetViewport({0, 0, 64, 64, 0.6f, 0.5f})},
        {"clip plane 8", this->device->SetClipPlane(8, values)},
        {"end without begin", this->device->EndScene()},
        {"draw outside scene", this->device->DrawPrimitive(PT_TRIANGLELIST, 0, 1)},
        {"present with rectangle", this->device->Present(&rect, nullptr, nullptr, nullptr)},
        {"uniform without program", this->device->SetUniform(0, UNIFORM_FLOAT4, 1, values)},
        {"index format", this->device->CreateIndexBuffer(12, 0, FMT_A8R8G8B8, POOL_MANAGED, &ib)},
        {"stream 16", this->device->SetStreamSource(16, nullptr, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(INVALIDCALL, c.result) << c.what;
    }
    // Refusals are logged as well as returned; the line checked here comes from the cull-mode
    // case.
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_TRUE(log.Contains("SetRenderState(): value 4 is not offered for state 22"));
    // A refused value leaves the state as it was.
    uint32_t cull = 0;
    this->device->GetRenderState(RS_CULLMODE, cull);
    // The refused value 4 left the cull mode at its default CULL_CCW.
    EXPECT_EQ(uint32_t(CULL_CCW), cull);
    plain->Release();
}

TEST_F(DeviceTest, StencilClearNeedsStencilBits)
{
    this->Close();
    // FMT_D24X8 gives the device a depth buffer with no stencil bits.
    this->Open(DefaultAdapterInfo(), gfxtest::SmallParams(64, 64, FMT_D24X8));
    LogCapture log;
    // Combining the target with the stencil refuses the whole clear, so a valid flag does not
    // rescue an invalid one.
    EXPECT_EQ(INVALIDCALL, this->device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_STENCIL, 0, 1.0f, 0));
    EXPECT_TRUE(log.Contains("no stencil"));
    // The same clear with the depth buffer instead of the stencil succeeds, so only the missing
    // stencil bits caused the refusal above.
    EXPECT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0));
}

TEST_F(DeviceTest, BindingsHoldReferences)
{
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &vb));
    ASSERT_EQ(OK, this->device->SetStreamSource(2, vb, 0, 16));
    // Two references: the one the caller got from CreateVertexBuffer and the one the stream
    // binding took.
    EXPECT_EQ(2u, vb->GetRefCount());
    vb->AddRef();
    // AddRef raised the count to 3 and Release returns the new count, 2.
    EXPECT_EQ(2u, vb->Release());
    VertexBuffer* bound = nullptr;
    // Offset starts at 1 so the check below proves GetStreamSource wrote the bound offset of 0.
    uint32_t offset = 1;
    uint32_t stride = 0;
    ASSERT_EQ(OK, this->device->GetStreamSource(2, &bound, offset, stride));
    EXPECT_EQ(vb, bound);
    EXPECT_EQ(0u, offset);
    EXPECT_EQ(16u, stride);
    // GetStreamSource handed out a reference of its own, which is dropped here.
    bound->Release();
    // Released by its owner, the buffer lives on while bound.
    EXPECT_EQ(1u, vb->Release());
    // Unbinding the stream drops the binding's reference, the last one left, so the buffer goes
    // away here.
    ASSERT_EQ(OK, this->device->SetStreamSource(2, nullptr, 0, 0));
}

TEST_F(DeviceTest, ReleasedDeviceDetachesItsObjects)
{
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &vb));
    {
        LogCapture log;
        // The device goes away while the buffer still exists; it logs that an object is still
        // referenced and leaves the buffer detached.
        SafeRelease(this->device);
        EXPECT_TRUE(log.Contains("still referenced"));
        void* data = nullptr;
        // A detached buffer refuses to lock and logs why.
        EXPECT_EQ(INVALIDCALL, vb->Lock(0, 0, &data, 0));
        EXPECT_TRUE(log.Contains("its device is gone"));
    }
    // The buffer now reports no device, yet it still has to be released by its owner.
    EXPECT_EQ(nullptr, vb->GetDevice());
    vb->Release();
}

TEST_F(DeviceTest, LossAndReset)
{
    VertexBuffer* managed = nullptr;
    VertexBuffer* dynamic = nullptr;
    // A managed buffer and a dynamic default-pool buffer are made so that the test can see which
    // pool survives a reset.
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &managed));
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(64, USAGE_DYNAMIC, 0, POOL_DEFAULT, &dynamic));
    // A changed state, so the test can later show that a reset puts states back to their defaults.
    this->device->SetRenderState(RS_CULLMODE, CULL_NONE);
    EXPECT_EQ(OK, this->device->TestCooperativeLevel());

    // From here the device reports DEVICELOST to the cooperative-level checks, Reset and Present,
    // while drawing calls return OK and do nothing.
    this->device->SimulateDeviceLoss(2);
    PresentParameters params = gfxtest::SmallParams();
    EXPECT_EQ(DEVICELOST, this->device->TestCooperativeLevel());
    EXPECT_EQ(DEVICELOST, this->device->Reset(params));
    EXPECT_EQ(DEVICELOST, this->device->TestCooperativeLevel());
    EXPECT_EQ(DEVICELOST, this->device->Present(nullptr, nullptr, nullptr, nullptr));
    // Drawing on a lost device succeeds and does nothing.
    EXPECT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0));
    // After the clear the device moves from lost to waiting for a reset, and asking again does not
    // change that.
    EXPECT_EQ(DEVICENOTRESET, this->device->TestCooperativeLevel());
    EXPECT_EQ(DEVICENOTRESET, this->device->TestCooperativeLevel());

    Surface* back = nullptr;
    // Holding a back-buffer reference is what makes the first reset below fail.
    ASSERT_EQ(OK, this->device->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    {
        LogCapture log;
        EXPECT_EQ(INVALIDCALL, this->device->Reset(params));
        EXPECT_TRUE(log.Contains("back buffer is still referenced"));
        // With the back buffer released, the remaining obstacle is the dynamic buffer in the
        // default pool, counted as 1 in the log.
        back->Release();
        EXPECT_EQ(INVALIDCALL, this->device->Reset(params));
        EXPECT_TRUE(log.Contains("1 objects of the default pool"));
    }
    // The failed resets leave the device still waiting for a reset.
    EXPECT_EQ(DEVICENOTRESET, this->device->TestCooperativeLevel());
    dynamic->Release();
    // Once the default-pool buffer is gone the reset succeeds, and the new width of 32 is what it
    // takes.
    params.backBufferWidth = 32;
    ASSERT_EQ(OK, this->device->Reset(params));
    EXPECT_EQ(OK, this->device->TestCooperativeLevel());
    EXPECT_EQ(32u, this->device->GetPresentParameters().backBufferWidth);
    uint32_t cull = 0;
    this->device->GetRenderState(RS_CULLMODE, cull);
    // The reset put the cull mode back from CULL_NONE to CULL_CCW and sized the viewport to the
    // new 32-pixel back buffer.
    EXPECT_EQ(uint32_t(CULL_CCW), cull);
    Viewport vp = {};
    this->device->GetViewport(vp);
    EXPECT_EQ(32u, vp.width);
    // Managed objects survive.
    void* data = nullptr;
    EXPECT_EQ(OK, managed->Lock(0, 0, &data, 0));
    EXPECT_EQ(OK, managed->Unlock());
    managed->Release();
    EXPECT_EQ(OK, this->device->Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DeviceTest, ResetChecksTheNewParameters)
{
    LogCapture log;
    PresentParameters params = gfxtest::SmallParams();
    // FMT_D32 is a depth format the default adapter does not offer, so Reset checks it and
    // refuses.
    params.autoDepthStencilFormat = FMT_D32;
    EXPECT_EQ(INVALIDCALL, this->device->Reset(params));
    EXPECT_TRUE(log.Contains("depth-stencil format 71"));
    // A failed reset leaves the device waiting for a good one.
    EXPECT_EQ(DEVICENOTRESET, this->device->TestCooperativeLevel());
    // FMT_D16 is offered, and a single good reset is enough to bring the device back.
    params.autoDepthStencilFormat = FMT_D16;
    EXPECT_EQ(OK, this->device->Reset(params));
    EXPECT_EQ(OK, this->device->TestCooperativeLevel());
}

TEST_F(DeviceTest, DrawsCheckTheirVertices)
{
    // The kit is built on this device to set up what drawing needs; the test without it further
    // down shows drawing is refused otherwise.
    gfxtest::DrawKit kit;
    kit.device = this->device;
    kit.Build();
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    // The vertex buffer holds 4 vertices and the index buffer 6 16-bit indices (12 bytes), the two
    // triangles of a quad.
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(4 * sizeof(ColorVertex), 0, 0, POOL_MANAGED, &vb));
    ASSERT_EQ(OK, this->device->CreateIndexBuffer(6 * 2, 0, FMT_INDEX16, POOL_MANAGED, &ib));
    ASSERT_EQ(OK, this->device->SetStreamSource(0, vb, 0, sizeof(ColorVertex)));
    ASSERT_EQ(OK, this->device->SetIndices(ib));
    uint16_t* indices = nullptr;
    ASSERT_EQ(OK, ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0));
    const uint16_t good[6] = {0, 1, 2, 2, 1, 3};
    memcpy(indices, good, sizeof(good));
    ASSERT_EQ(OK, ib->Unlock());
    ASSERT_EQ(OK, this->device->BeginScene());
    LogCapture log;
    // Indices 0 to 5 over vertices 0 to 3 make two triangles, and a strip of 2 triangles from
    // vertex 0 uses vertices 0 to 3, so both draws fit.
    EXPECT_EQ(OK, this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2));
    EXPECT_EQ(OK, this->device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2));
    // Each row fails one check: a strip from vertex 1 needs vertex 4; base vertex 1 plus index 3
    // gives vertex 4; 2 triangles from index 3 need indices up to 8 of 6; a count of 0 draws
    // nothing; type 7 is not a primitive type.
    const struct
    {
        const char* what;
        Result result;
    } cases[] = {
        {"strip past the buffer", this->device->DrawPrimitive(PT_TRIANGLESTRIP, 1, 2)},
        {"base vertex past the buffer", this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 1, 0, 4, 0, 2)},
        {"negative base vertex", this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, -1, 0, 4, 0, 2)},
        {"indices past the buffer", this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 3, 2)},
        {"no primitives", this->device->DrawPrimitive(PT_TRIANGLELIST, 0, 0)},
        {"primitive type 7", this->device->DrawPrimitive(PrimitiveType(7), 0, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(INVALIDCALL, c.result) << c.what;
    }
    // An index that reaches past the vertices is caught from the indices.
    ASSERT_EQ(OK, ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0));
    // Index 5 now names vertex 4 of 4; one triangle reads only indices 0 to 2, but two triangles
    // reach index 5, so only the second draw fails.
    indices[5] = 4;
    ASSERT_EQ(OK, ib->Unlock());
    EXPECT_EQ(OK, this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 1));
    EXPECT_EQ(INVALIDCALL, this->device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2));
    EXPECT_TRUE(log.Contains("lie outside buffer"));

    // From memory: the declaration must fit the stride, the indices the vertices.
    const ColorVertex vertices[3] = {};
    // 16 is not the stride of ColorVertex, so the vertex declaration the kit set no longer fits
    // the data.
    EXPECT_EQ(INVALIDCALL, this->device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, vertices, 16));
    // Index 3 of three vertices lies past the end; good's first three indices, 0 to 2, fit.
    const uint16_t far[3] = {0, 1, 3};
    EXPECT_EQ(INVALIDCALL, this->device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 1, far, FMT_INDEX16,
                                                                vertices, sizeof(ColorVertex)));
    EXPECT_EQ(OK, this->device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 1, good, FMT_INDEX16, vertices,
                                                       sizeof(ColorVertex)));
    // The memory draws unbind stream 0 and the indices.
    VertexBuffer* bound = vb;
    uint32_t offset = 0;
    uint32_t stride = 0;
    this->device->GetStreamSource(0, &bound, offset, stride);
    EXPECT_EQ(nullptr, bound);
    IndexBuffer* boundIndices = ib;
    this->device->GetIndices(&boundIndices);
    EXPECT_EQ(nullptr, boundIndices);
    ASSERT_EQ(OK, this->device->EndScene());
    vb->Release();
    ib->Release();
}

TEST_F(DeviceTest, DrawingNeedsAProgramAndADeclaration)
{
    LogCapture log;
    ASSERT_EQ(OK, this->device->BeginScene());
    const ColorVertex vertices[3] = {};
    // This device got no kit, so there is no program and no declaration and the draw is refused.
    EXPECT_EQ(INVALIDCALL, this->device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, vertices, sizeof(ColorVertex)));
    EXPECT_TRUE(log.Contains("fixed-function drawing is not offered"));
    // A scene is already open, so a second BeginScene is refused and the open one still has to be
    // ended.
    EXPECT_EQ(INVALIDCALL, this->device->BeginScene());
    ASSERT_EQ(OK, this->device->EndScene());
}

TEST_F(DeviceTest, VertexDeclarationsAreChecked)
{
    LogCapture log;
    VertexDeclaration* decl = nullptr;
    // The same usage and index appear twice, which the device refuses.
    const VertexElement twice[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                   {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                   DECL_END};
    EXPECT_EQ(INVALIDCALL, this->device->CreateVertexDeclaration(twice, &decl));
    // Stream 16 is past the streams the device offers, the same limit that SetStreamSource
    // enforces.
    const VertexElement badStream[] = {{16, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0}, DECL_END};
    EXPECT_EQ(INVALIDCALL, this->device->CreateVertexDeclaration(badStream, &decl));
    const VertexElement good[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                  {1, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 3},
                                  DECL_END};
    ASSERT_EQ(OK, this->device->CreateVertexDeclaration(good, &decl));
    uint32_t count = 0;
    // A null array asks for the count only; the count includes the DECL_END terminator, so two
    // elements give 3.
    ASSERT_EQ(OK, decl->GetDeclaration(nullptr, count));
    EXPECT_EQ(3u, count);
    VertexElement back[3];
    ASSERT_EQ(OK, decl->GetDeclaration(back, count));
    EXPECT_EQ(3u, back[1].usageIndex);
    // The terminator copied back is recognised by its stream number 0xFF.
    EXPECT_EQ(0xFF, back[2].stream);
    // Find matches usage and usage index together, so texture coordinate 3 is found and texture
    // coordinate 0 is not.
    ASSERT_NE(nullptr, decl->Find(DECLUSAGE_TEXCOORD, 3));
    EXPECT_EQ(nullptr, decl->Find(DECLUSAGE_TEXCOORD, 0));
    decl->Release();
}

TEST_F(DeviceTest, BufferLocksKeepTheirRanges)
{
    LogCapture log;
    IndexBuffer* ib = nullptr;
    // The buffer is 16 bytes, room for 8 indices of 2 bytes each.
    ASSERT_EQ(OK, this->device->CreateIndexBuffer(16, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &ib));
    void* data = nullptr;
    // Offset 8 plus size 12 reaches byte 20 of 16, so the lock is refused.
    EXPECT_EQ(INVALIDCALL, ib->Lock(8, 12, &data, 0));
    // A lock may not be both read-only and discarding, and the third call fails because nothing is
    // locked.
    EXPECT_EQ(INVALIDCALL, ib->Lock(0, 0, &data, LOCK_READONLY | LOCK_DISCARD));
    EXPECT_EQ(INVALIDCALL, ib->Unlock());
    // Size 0 locks from the offset to the end, and the pointer points at the offset, so data[0] is
    // byte 4 of the buffer.
    ASSERT_EQ(OK, ib->Lock(4, 0, &data, 0));
    static_cast<uint8_t*>(data)[0] = 7;
    void* nested = nullptr;
    // Locks nest: the buffer stays locked until each Lock has its own Unlock.
    ASSERT_EQ(OK, ib->Lock(0, 2, &nested, LOCK_READONLY));
    EXPECT_TRUE(ib->IsLocked());
    ASSERT_EQ(OK, ib->Unlock());
    EXPECT_TRUE(ib->IsLocked());
    ASSERT_EQ(OK, ib->Unlock());
    EXPECT_FALSE(ib->IsLocked());
    // The byte written through the first lock is at offset 4 once every lock is released.
    EXPECT_EQ(7, ib->GetBytes()[4]);
    IndexBufferDesc desc = {};
    ib->GetDesc(desc);
    EXPECT_EQ(16u, desc.size);
    EXPECT_EQ(FMT_INDEX16, desc.format);
    // FMT_INDEX16 gives indices of 2 bytes.
    EXPECT_EQ(2u, ib->GetIndexSize());
    ib->Release();
}

// A new buffer reads zero, but the range of its first writing lock is the
// caller's to fill (so a buffer filled whole is not cleared first).
TEST_F(DeviceTest, NewBuffersReadZeroOutsideTheirFirstWritingLock)
{
    struct Case
    {
        const char* what;
        uint32_t offset;
        uint32_t size;
        uint32_t flags;
        uint32_t zeroFrom;
        uint32_t zeroTo;
    };
    // Each row gives a lock and the byte range that must still read zero afterwards: locking 4 to
    // 12 leaves 12 to 16, locking from 8 to the end leaves 0 to 8, and a read-only lock writes
    // nothing, so all 16 stay zero.
    const Case cases[] = {
        { "a writing lock of the middle", 4, 8, 0, 12, 16 },
        { "a writing lock to the end", 8, 0, 0, 0, 8 },
        { "a reading lock", 4, 8, LOCK_READONLY, 0, 16 },
    };
    for (const Case& c : cases) {
        IndexBuffer* ib = nullptr;
        ASSERT_EQ(OK, this->device->CreateIndexBuffer(16, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &ib));
        void* data = nullptr;
        ASSERT_EQ(OK, ib->Lock(c.offset, c.size, &data, c.flags)) << c.what;
        if (!(c.flags & LOCK_READONLY)) {
            // Only writing locks fill their range; size 0 means to the end, so for offset 8 that
            // is 16 - 8 = 8 bytes.
            memset(data, 0x5A, c.size ? c.size : 16 - c.offset);
        }
        ASSERT_EQ(OK, ib->Unlock());
        ASSERT_EQ(OK, ib->Lock(0, 0, &data, LOCK_READONLY));
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (uint32_t i = c.zeroFrom; i < c.zeroTo; i++) {
            EXPECT_EQ(0, bytes[i]) << c.what << ", byte " << i;
        }
        ASSERT_EQ(OK, ib->Unlock());
        ib->Release();
    }
    // Never locked, the indices still count as zeros for the draws' checks.
    IndexBuffer* fresh = nullptr;
    ASSERT_EQ(OK, this->device->CreateIndexBuffer(16, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &fresh));
    // Both start at 1 so that the expectations prove GetIndexRange wrote zeros.
    uint32_t lowest = 1;
    uint32_t highest = 1;
    fresh->GetIndexRange(lowest, highest);
    EXPECT_EQ(0u, lowest);
    EXPECT_EQ(0u, highest);
    fresh->Release();
}

TEST_F(DeviceTest, SoftwareProcessingFollowsTheBehaviour)
{
    LogCapture log;
    EXPECT_FALSE(this->device->GetSoftwareVertexProcessing());
    // A device made with hardware vertex processing cannot switch to software.
    EXPECT_EQ(INVALIDCALL, this->device->SetSoftwareVertexProcessing(true));
    this->Close();
    this->driver = CreateNullDriver(DefaultAdapterInfo());
    PresentParameters params = gfxtest::SmallParams();
    // With mixed vertex processing the same switch is accepted and then reported.
    ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_MIXED_VERTEXPROCESSING,
                                             params, &this->device));
    EXPECT_EQ(OK, this->device->SetSoftwareVertexProcessing(true));
    EXPECT_TRUE(this->device->GetSoftwareVertexProcessing());
}

TEST_F(DeviceTest, DialogBoxModeNeedsALockableBackBuffer)
{
    // With the small test parameters the dialog box mode is accepted.
    EXPECT_EQ(OK, this->device->SetDialogBoxMode(true));
    EXPECT_TRUE(this->device->GetDialogBoxMode());
    this->Close();
    PresentParameters params = gfxtest::SmallParams();
    // Clearing the flags drops whatever SmallParams set there, and the same call is then refused.
    params.flags = 0;
    this->Open(DefaultAdapterInfo(), params);
    LogCapture log;
    EXPECT_EQ(INVALIDCALL, this->device->SetDialogBoxMode(true));
}

TEST_F(DeviceTest, CursorImageMustBeA8R8G8B8)
{
    LogCapture log;
    Surface* image = nullptr;
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(16, 16, FMT_X8R8G8B8, POOL_SYSTEMMEM, &image));
    // An X8R8G8B8 image is refused as a cursor; only A8R8G8B8 is accepted.
    EXPECT_EQ(INVALIDCALL, this->device->SetCursorProperties(0, 0, image));
    image->Release();
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(16, 16, FMT_A8R8G8B8, POOL_SYSTEMMEM, &image));
    // A hot spot at x 16 lies outside a 16-pixel-wide image; (3, 4) lies inside.
    EXPECT_EQ(INVALIDCALL, this->device->SetCursorProperties(16, 0, image));
    EXPECT_EQ(OK, this->device->SetCursorProperties(3, 4, image));
    // ShowCursor returns the state before the call, so hidden first and then shown.
    EXPECT_FALSE(this->device->ShowCursor(true));
    EXPECT_TRUE(this->device->ShowCursor(false));
    image->Release();
}

TEST_F(DeviceTest, ReadBackCopiesIntoSystemMemoryOnly)
{
    LogCapture log;
    Surface* back = nullptr;
    Surface* scratch = nullptr;
    Surface* small = nullptr;
    ASSERT_EQ(OK, this->device->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(64, 64, FMT_X8R8G8B8, POOL_SCRATCH, &scratch));
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(32, 64, FMT_X8R8G8B8, POOL_SYSTEMMEM, &small));
    // Each copy breaks one rule: the destination is in the scratch pool, the destination is 32
    // wide against a 64-wide back buffer, and a plain surface is not a render target to read from.
    EXPECT_EQ(INVALIDCALL, this->device->GetRenderTargetData(back, scratch));
    EXPECT_EQ(INVALIDCALL, this->device->GetRenderTargetData(back, small));
    EXPECT_EQ(INVALIDCALL, this->device->GetRenderTargetData(small, small));
    back->Release();
    scratch->Release();
    small->Release();
}

} // namespace
