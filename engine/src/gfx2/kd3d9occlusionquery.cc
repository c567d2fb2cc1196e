/*
 * Runs batched occlusion tests. Begin sets up a one-pass shader, AddShapeQuery draws each shape
 * between the start and end of its own device occlusion query, and End closes the pass; the
 * results are then read by index. Queries live in an array that doubles when it grows, and Clear
 * releases them at the next Begin or on destruction. A shape counts as occluded only when its
 * query reports zero visible pixels; a missing or failed query reads as visible.
 */
#include "gfx2/kd3d9occlusionquery.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kshader2.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxquery.h"

namespace
{

const char* const ShaderFile = "shaders:occlusionquery.fx";

kD3D9Server* Server()
{
    return static_cast<kD3D9Server*>(kGfxServer2::Instance());
}

} // namespace

kD3D9OcclusionQuery::kD3D9OcclusionQuery() :
    queries(InitialSize, InitialSize),
    inBegin(false)
{
    this->queries.SetFlags(kArray<Entry>::DoubleGrowSize);
}

kD3D9OcclusionQuery::~kD3D9OcclusionQuery()
{
    this->Clear();
    if (this->refShader.IsValid()) {
        this->refShader->Release();
        this->refShader.Invalidate();
    }
}

int kD3D9OcclusionQuery::GetCapacity() const
{
    return this->queries.AllocSize();
}

void kD3D9OcclusionQuery::Begin()
{
    k_assert(!this->inBegin);
    kD3D9Server* gfx = Server();
    gfx->SetMesh(nullptr, nullptr);
    // The shader is created and loaded on the first Begin and kept until destruction, so later
    // batches reuse it.
    if (!this->refShader.IsValid()) {
        kShader2* shader = gfx->NewShader(ShaderFile);
        k_assert(shader);
        if (!shader->IsLoaded()) {
            shader->SetFilename(ShaderFile);
            const bool occlusionShaderLoaded = shader->Load();
            k_assert(occlusionShaderLoaded);
        }
        this->refShader = shader;
    }
    // The previous batch's results are released here, so they must be read before the next Begin.
    this->Clear();
    kShader2* shader = this->refShader.Get();
    gfx->SetShader(shader);
    const int numPasses = shader->Begin(true);
    k_assert(1 == numPasses);
    shader->BeginPass(0);
    this->inBegin = true;
}

void kD3D9OcclusionQuery::AddShapeQuery(kGfxServer2::ShapeType shapeType, const matrix44& modelMatrix,
                                        void* userData)
{
    k_assert(this->inBegin);
    kD3D9Server* gfx = Server();
    gfx::Device* d3d9Dev = gfx->GetD3D9Device();
    k_assert(d3d9Dev);
    Entry entry;
    entry.userData = userData;
    if (gfx::Failed(d3d9Dev->CreateQuery(gfx::QUERYTYPE_OCCLUSION, &entry.d3dQuery))) {
        // Without a device query the shape counts as visible.
        entry.d3dQuery = nullptr;
        this->queries.Append(entry);
        return;
    }
    // The entry is copied into the array before the query is issued. The copy holds the same query
    // pointer, which Clear later releases.
    this->queries.Append(entry);
    gfx::Result hr = entry.d3dQuery->Issue(gfx::ISSUE_BEGIN);
    k_assert(gfx::Succeeded(hr));
    gfx->DrawShapeNS(shapeType, modelMatrix);
    hr = entry.d3dQuery->Issue(gfx::ISSUE_END);
    k_assert(gfx::Succeeded(hr));
}

void kD3D9OcclusionQuery::End()
{
    k_assert(this->inBegin);
    kShader2* shader = this->refShader.Get();
    shader->EndPass();
    shader->End();
    this->inBegin = false;
}

int kD3D9OcclusionQuery::GetNumQueries() const
{
    k_assert(!this->inBegin);
    return this->queries.Size();
}

void* kD3D9OcclusionQuery::GetUserData(int queryIndex)
{
    return this->queries[queryIndex].userData;
}

bool kD3D9OcclusionQuery::GetOcclusionStatus(int queryIndex)
{
    k_assert(!this->inBegin);
    gfx::Query* d3dQuery = this->queries[queryIndex].d3dQuery;
    if (!d3dQuery) {
        return false;
    }
    k_assert(d3dQuery->GetDataSize() == sizeof(uint32_t));
    // Polls up to MaxPolls times with flush. The first BusyPolls tries retry at once and later
    // ones sleep a millisecond each, so the wait stays bounded.
    for (int poll = 0; poll < MaxPolls; poll++) {
        uint32_t numVisiblePixels = 0;
        const gfx::Result hr = d3dQuery->GetData(&numVisiblePixels, sizeof(numVisiblePixels), gfx::GETDATA_FLUSH);
        if (gfx::OK == hr) {
            // Occluded only when no pixel passed.
            return 0 == numVisiblePixels;
        }
        if (gfx::NOTREADY != hr) {
            // A lost device or a refused query answers nothing: visible.
            return false;
        }
        if (poll >= BusyPolls) {
            kSleep(0.001);
        }
    }
    kPrintf("kD3D9OcclusionQuery::GetOcclusionStatus(): no answer from the device for query %d; "
            "it counts as visible\n", queryIndex);
    return false;
}

void kD3D9OcclusionQuery::Clear()
{
    for (int i = 0; i < this->queries.Size(); i++) {
        gfx::SafeRelease(this->queries[i].d3dQuery);
        this->queries[i].userData = nullptr;
    }
    this->queries.Clear();
}
