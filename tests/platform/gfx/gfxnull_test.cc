// The Null back end records every call in order and draws nothing.
#include "gfxtestdevice.h"

#include <gtest/gtest.h>

using namespace gfx;
using gfxtest::ColorVertex;

namespace
{

// Builds a device on the null driver with the default small parameters, and keeps the NullDevice
// view of it whose recorded calls the tests read. TearDown releases the kit's program and
// declaration before the device, and the device before the driver.
class NullDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        this->driver = CreateNullDriver(DefaultAdapterInfo());
        PresentParameters params = gfxtest::SmallParams();
        ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr,
                                                 CREATE_HARDWARE_VERTEXPROCESSING, params, &this->kit.device));
        // Every test reads calls through this pointer, so set-up stops if the device is not a null
        // device.
        this->null = AsNullDevice(this->kit.device);
        ASSERT_NE(nullptr, this->null);
    }
    void TearDown() override
    {
        SafeRelease(this->kit.program);
        SafeRelease(this->kit.declaration);
        SafeRelease(this->kit.device);
        SafeRelease(this->driver);
    }

    Driver* driver = nullptr;
    // kit.device is the device under test. kit.program and kit.declaration are set by Build for
    // the tests that call it, and TearDown releases them.
    gfxtest::DrawKit kit;
    NullDevice* null = nullptr;
};

TEST_F(NullDeviceTest, RecordsAFrameInOrder)
{
    this->kit.Build();
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    Device* dev = this->kit.device;
    ASSERT_EQ(OK, dev->CreateVertexBuffer(4 * sizeof(ColorVertex), USAGE_WRITEONLY, 0, POOL_MANAGED, &vb));
    ASSERT_EQ(OK, dev->CreateIndexBuffer(12, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &ib));
    // Clearing here drops the creation calls, so the record starts at BeginScene.
    this->null->ClearCalls();

    dev->BeginScene();
    dev->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000080, 1.0f, 0);
    dev->SetRenderState(RS_CULLMODE, CULL_CW);
    // The same state is set twice and recorded twice, because the null device keeps redundant
    // calls.
    dev->SetRenderState(RS_CULLMODE, CULL_CW);
    dev->SetStreamSource(0, vb, 0, sizeof(ColorVertex));
    dev->SetIndices(ib);
    dev->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);

    // Arguments are printed as plain numbers. Here 3 is the two clear flags, 4278190208 is
    // 0xFF000080, 22 and 2 are the cull-mode state and CULL_CW, 20 is sizeof(ColorVertex) and 4 is
    // PT_TRIANGLELIST. Buffers print as # followed by their id.
    const std::string expected = "BeginScene()\n"
                                 "Clear(0, 3, 4278190208, 0, 1)\n"
                                 "SetRenderState(22, 2)\n"
                                 "SetRenderState(22, 2)\n"
                                 "SetStreamSource(#" + std::to_string(vb->GetId()) + ", 0, 0, 20)\n"
                                 "SetIndices(#" + std::to_string(ib->GetId()) + ")\n"
                                 "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)\n"
                                 "EndScene()\n"
                                 "Present()\n";
    EXPECT_EQ(expected, this->null->CallsText());
    EXPECT_EQ(2u, this->null->CountCalls(CallSetRenderState));
    // Counting from BeginScene at 0, the draw is call 6.
    const Call& draw = this->null->GetCalls()[6];
    EXPECT_EQ(CallDrawIndexedPrimitive, draw.type);
    EXPECT_EQ(uint32_t(PT_TRIANGLELIST), draw.Arg(0));
    EXPECT_EQ(2u, draw.Arg(5));
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    vb->Release();
    ib->Release();
}

TEST_F(NullDeviceTest, RecordsObjectCallsAndValues)
{
    this->kit.Build();
    Device* dev = this->kit.device;
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(OK, dev->CreateVertexBuffer(64, USAGE_DYNAMIC, 0, POOL_SYSTEMMEM, &vb));
    this->null->ClearCalls();
    void* data = nullptr;
    // Lock is recorded with offset 0, size 0 and LOCK_DISCARD printed as 8192, as the expected
    // text below shows.
    vb->Lock(0, 0, &data, LOCK_DISCARD);
    vb->Unlock();
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const int location = this->kit.program->GetUniformLocation("Color");
    // Looking up the same name again gives the same location, and a different name gives another
    // one.
    EXPECT_EQ(location, this->kit.program->GetUniformLocation("Color"));
    EXPECT_NE(location, this->kit.program->GetUniformLocation("Other"));
    dev->SetUniform(location, UNIFORM_FLOAT4, 1, color);
    const std::vector<Call>& calls = this->null->GetCalls();
    // Only Lock, Unlock and SetUniform are recorded, so the uniform lookups add no calls.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("Lock(#" + std::to_string(vb->GetId()) + ", 0, 0, 8192)", calls[0].Text());
    EXPECT_EQ(CallUnlock, calls[1].type);
    EXPECT_EQ(CallSetUniform, calls[2].type);
    // SetUniform is recorded against the kit program's id, and the call carries the four floats it
    // was given.
    EXPECT_EQ(this->kit.program->GetId(), calls[2].object);
    EXPECT_EQ(std::vector<float>(color, color + 4), calls[2].floats);

    VertexBufferDesc desc = {};
    vb->GetDesc(desc);
    EXPECT_EQ(uint32_t(USAGE_DYNAMIC), desc.usage);
    EXPECT_EQ(POOL_SYSTEMMEM, desc.pool);
    vb->Release();

    // With recording off, BeginScene and EndScene leave the count at 3.
    this->null->SetRecording(false);
    dev->BeginScene();
    dev->EndScene();
    EXPECT_EQ(3u, this->null->GetCalls().size());
}

TEST_F(NullDeviceTest, ClearsFillTheTargetsInMemory)
{
    Device* dev = this->kit.device;
    // The first clear fills every pixel. The second is limited to the 2x2 rectangle, right and
    // bottom excluded, so it overwrites only (0,0) to (1,1).
    ASSERT_EQ(OK, dev->Clear(0, nullptr, CLEAR_TARGET, 0xFF204060, 1.0f, 0));
    const Rect rect = {0, 0, 2, 2};
    ASSERT_EQ(OK, dev->Clear(1, &rect, CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0));
    // The target is read row by row, so pixel (x, y) is pixels[y*64+x]: index 65 is (1,1) and
    // index 2 is (2,0).
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    ASSERT_EQ(size_t(64 * 64), pixels.size());
    EXPECT_EQ(0xFFFFFFFFu, pixels[0]);
    EXPECT_EQ(0xFFFFFFFFu, pixels[64 + 1]);
    EXPECT_EQ(0xFF204060u, pixels[2]);
    EXPECT_EQ(0xFF204060u, pixels[64 * 64 - 1]);
}

TEST_F(NullDeviceTest, OcclusionAnswersAreScripted)
{
    gfxtest::LogCapture log;
    Device* dev = this->kit.device;
    Query* query = nullptr;
    // Without an out pointer the call still answers, with OK for occlusion and NOTAVAILABLE for
    // fragments below.
    ASSERT_EQ(OK, dev->CreateQuery(QUERYTYPE_OCCLUSION, nullptr));
    EXPECT_EQ(NOTAVAILABLE, dev->CreateQuery(QUERYTYPE_VCACHE, &query));
    EXPECT_EQ(NOTAVAILABLE, dev->CreateQuery(QUERYTYPE_RESOURCEMANAGER, &query));
    // Null shades nothing, so it counts no fragments either.
    EXPECT_EQ(NOTAVAILABLE, dev->CreateQuery(QUERYTYPE_FRAGMENTS, nullptr));
    EXPECT_EQ(NOTAVAILABLE, dev->CreateQuery(QUERYTYPE_FRAGMENTS, &query));
    EXPECT_EQ(nullptr, query);
    ASSERT_EQ(OK, dev->CreateQuery(QUERYTYPE_OCCLUSION, &query));
    uint32_t samples = 99;
    // GetData is refused before the query has been issued, and so is Issue with begin and end in
    // one call.
    EXPECT_EQ(INVALIDCALL, query->GetData(&samples, 4, GETDATA_FLUSH));
    EXPECT_EQ(INVALIDCALL, query->Issue(ISSUE_BEGIN | ISSUE_END));
    // The next result is 0 samples, answered NOTREADY on the first two polls and OK on the third.
    // The later call with 17 and 0 answers at once.
    this->null->SetOcclusionAnswer(0, 2);
    ASSERT_EQ(OK, query->Issue(ISSUE_BEGIN));
    ASSERT_EQ(OK, query->Issue(ISSUE_END));
    EXPECT_EQ(NOTREADY, query->GetData(&samples, 4, GETDATA_FLUSH));
    EXPECT_EQ(NOTREADY, query->GetData(&samples, 4, GETDATA_FLUSH));
    EXPECT_EQ(OK, query->GetData(&samples, 4, GETDATA_FLUSH));
    EXPECT_EQ(0u, samples);
    this->null->SetOcclusionAnswer(17, 0);
    query->Issue(ISSUE_BEGIN);
    query->Issue(ISSUE_END);
    EXPECT_EQ(OK, query->GetData(&samples, 4, 0));
    EXPECT_EQ(17u, samples);
    // After a simulated device loss, GetData answers DEVICELOST.
    dev->SimulateDeviceLoss(0);
    EXPECT_EQ(DEVICELOST, query->GetData(&samples, 4, 0));
    query->Release();

    // With query failure switched on, even occlusion is refused and the out pointer stays null.
    this->null->SetQueriesFail(true);
    EXPECT_EQ(NOTAVAILABLE, dev->CreateQuery(QUERYTYPE_OCCLUSION, &query));
    EXPECT_EQ(nullptr, query);
}

TEST_F(NullDeviceTest, NeedsNoWindowSystem)
{
    // The null device has no window, and reports a fixed 1024-wide X8R8G8B8 display mode.
    EXPECT_EQ(BackendNull, this->kit.device->GetBackend());
    EXPECT_EQ(nullptr, this->null->GetWindow());
    DisplayMode mode = {};
    ASSERT_EQ(OK, this->kit.device->GetDisplayMode(0, mode));
    EXPECT_EQ(1024u, mode.width);
    EXPECT_EQ(FMT_X8R8G8B8, mode.format);
}

} // namespace
