// The Direct3D 9 server's shader factory, mesh and shader bindings and the
// four draw operations (with instanced drawing and the counters).
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdxtrace.h"
#include "gfx2/kinstancestream.h"
#include "gfx2/kshader2.h"
#include "platform/gfx/gfxdevice.h"
#include "resource/kresourceserver.h"

namespace
{

// Maps engine type n to device type n+1, so both enums must list the primitive types in the same
// order, with the device's values one higher; engine value 0 becomes device value 1.
gfx::PrimitiveType DevicePrimitive(kGfxServer2::PrimitiveType type)
{
    return gfx::PrimitiveType(uint32_t(type) + 1);
}

} // namespace

// Creates the shader as a resource of class kd3d9shader through the resource server; the cast
// relies on that class deriving from kShader2.
kShader2* kD3D9Server::NewShader(const char* rsrcName)
{
    return static_cast<kShader2*>(
        this->refResourceServer->NewResource("kd3d9shader", rsrcName, kResource::Shader));
}

// Returns null rather than an invalid reference when no shared shader is set.
kShader2* kD3D9Server::GetSharedShader() const
{
    return this->refSharedShader.IsValid() ? this->refSharedShader.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kD3D9Server::SetMesh(kMesh2* vbMesh, kMesh2* ibMesh)
{
    k_assert(this->d3d9Device);
    // A mesh and a mesh array exclude each other here: binding a mesh first unbinds any bound
    // array and all its streams.
    if (this->refMeshArray.IsValid()) {
        this->SetMeshArray(nullptr);
    }
    if (vbMesh) {
        const kMesh2* boundVb = this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
        const kMesh2* boundIb = this->refIndexMesh.IsValid() ? this->refIndexMesh.Get() : nullptr;
        // The same pair is already on the device, so only the base class's record is refreshed and
        // no device call is made.
        if (boundVb == vbMesh && boundIb == ibMesh) {
            kGfxServer2::SetMesh(vbMesh, ibMesh);
            return;
        }
        kD3D9Mesh* vb = static_cast<kD3D9Mesh*>(vbMesh);
        gfx::VertexBuffer* d3dVBuf = vb->GetVertexBuffer();
        gfx::VertexDeclaration* d3dVDecl = vb->GetVertexDeclaration();
        k_assert(d3dVBuf);
        k_assert(d3dVDecl);
        gfx::IndexBuffer* d3dIBuf = nullptr;
        // An index mesh with zero indices counts as none, so SetIndices below receives null.
        if (ibMesh && ibMesh->GetNumIndices() > 0) {
            d3dIBuf = static_cast<kD3D9Mesh*>(ibMesh)->GetIndexBuffer();
            k_assert(d3dIBuf);
        }
        // Vertex width counts floats, so the byte stride is width times sizeof(float); a width of
        // 8 floats gives 32 bytes.
        const uint32_t stride = uint32_t(vb->GetVertexWidth()) * sizeof(float);
        kDxTrace(this->d3d9Device->SetStreamSource(0, d3dVBuf, 0, stride),
                 "SetStreamSource() on D3D device failed!");
        kDxTrace(this->d3d9Device->SetVertexDeclaration(d3dVDecl), "SetVertexDeclaration() on D3D device failed!");
        kDxTrace(this->d3d9Device->SetIndices(d3dIBuf), "SetIndices() on D3D device failed!");
    } else {
        // A null vertex mesh unbinds stream 0 and the indices; this path has no same-mesh
        // shortcut, so it always reaches the device.
        kDxTrace(this->d3d9Device->SetStreamSource(0, nullptr, 0, 0), "SetStreamSource() on D3D device failed!");
        kDxTrace(this->d3d9Device->SetIndices(nullptr), "SetIndices() on D3D device failed!");
    }
    kGfxServer2::SetMesh(vbMesh, ibMesh);
}

void kD3D9Server::SetMeshArray(kMeshArray* meshArray)
{
    k_assert(this->d3d9Device);
    if (meshArray) {
        if (this->refMesh.IsValid()) {
            this->SetMesh(nullptr, nullptr);
        }
        // The same array is already bound: the device calls are skipped and only the base class
        // record is refreshed.
        if (this->refMeshArray.IsValid() && this->refMeshArray.Get() == meshArray) {
            kGfxServer2::SetMeshArray(meshArray);
            return;
        }
        // Clearing every stream first keeps a stream that the new array leaves empty from still
        // reading the previous array's buffer.
        this->SetMeshArray(nullptr);
        for (int i = 0; i < kMeshArray::MaxVertexStreams; i++) {
            kD3D9Mesh* mesh = static_cast<kD3D9Mesh*>(meshArray->GetMeshAt(i));
            // A stream whose mesh has no vertices stays unbound.
            if (mesh && mesh->GetNumVertices() > 0 && mesh->GetVertexBuffer()) {
                const uint32_t stride = uint32_t(mesh->GetVertexWidth()) * sizeof(float);
                kDxTrace(this->d3d9Device->SetStreamSource(uint32_t(i), mesh->GetVertexBuffer(), 0, stride),
                         "SetStreamSource() on D3D device failed!");
            }
        }
        // The declaration comes from the array as a whole, while the index buffer comes only from
        // the mesh at stream 0, which must have one.
        gfx::VertexDeclaration* d3dVDecl = static_cast<kD3D9MeshArray*>(meshArray)->GetVertexDeclaration();
        k_assert(d3dVDecl);
        kDxTrace(this->d3d9Device->SetVertexDeclaration(d3dVDecl), "SetVertexDeclaration() on D3D device failed!");
        kD3D9Mesh* first = static_cast<kD3D9Mesh*>(meshArray->GetMeshAt(0));
        gfx::IndexBuffer* d3dIBuf = first ? first->GetIndexBuffer() : nullptr;
        k_assert2(d3dIBuf, "The mesh at stream 0 must provide a valid IndexBuffer!\n");
        kDxTrace(this->d3d9Device->SetIndices(d3dIBuf), "SetIndices() on D3D device failed!");
    } else {
        for (int i = 0; i < kMeshArray::MaxVertexStreams; i++) {
            kDxTrace(this->d3d9Device->SetStreamSource(uint32_t(i), nullptr, 0, 0),
                     "SetStreamSource() on D3D device failed!");
        }
        kDxTrace(this->d3d9Device->SetIndices(nullptr), "SetIndices() on D3D device failed!");
    }
    kGfxServer2::SetMeshArray(meshArray);
}

void kD3D9Server::SetShader(kShader2* shader)
{
    // Setting the shader that is already set is a no-op, and the base class is not called again.
    if (this->GetShader() == shader) {
        return;
    }
    kGfxServer2::SetShader(shader);
}

//------------------------------------------------------------------------------
bool kD3D9Server::DeviceDraw(bool indexed, PrimitiveType primType, int primCount)
{
    // Draws from the ranges the server holds: an indexed draw uses base vertex 0, vertexRangeFirst
    // and vertexRangeNum as the vertex span and starts at indexRangeFirst. The return value is
    // whether the device call succeeded.
    gfx::Result hr;
    if (indexed) {
        hr = this->d3d9Device->DrawIndexedPrimitive(DevicePrimitive(primType), 0, uint32_t(this->vertexRangeFirst),
                                                    uint32_t(this->vertexRangeNum), uint32_t(this->indexRangeFirst),
                                                    uint32_t(primCount));
        kDxTrace(hr, "DrawIndexedPrimitive() failed!");
    } else {
        hr = this->d3d9Device->DrawPrimitive(DevicePrimitive(primType), uint32_t(this->vertexRangeFirst),
                                             uint32_t(primCount));
        kDxTrace(hr, "DrawPrimitive() failed!");
    }
    return gfx::Succeeded(hr);
}

void kD3D9Server::DrawPasses(bool indexed, PrimitiveType primType)
{
    k_assert(this->d3d9Device && this->inBeginScene);
    kShader2* shader = this->GetShader();
    k_assert(shader);
    // The primitive count comes from the index range for indexed draws and from the vertex range
    // otherwise.
    const int primCount = GetNumPrimitives(primType, indexed ? this->indexRangeNum : this->vertexRangeNum);
    // Runs the whole technique. Each pass draws once and counts as one draw call, while the
    // primitives are counted once for all passes: 3 passes of 100 primitives add 3 draw calls and
    // 100 primitives.
    const int numPasses = shader->Begin(false);
    for (int pass = 0; pass < numPasses; pass++) {
        shader->BeginPass(pass);
        this->DeviceDraw(indexed, primType, primCount);
        shader->EndPass();
        this->numDrawCalls++;
    }
    shader->End();
    this->numPrimitives += primCount;
}

void kD3D9Server::DrawInPass(bool indexed, PrimitiveType primType)
{
    k_assert(this->d3d9Device && this->inBeginScene);
    // With an instance stream set, the draw is repeated once per instance instead of once in all.
    if (this->refInstanceStream.IsValid()) {
        this->DrawNSInstanced(indexed, primType);
        return;
    }
    kShader2* shader = this->GetShader();
    k_assert(shader);
    const int primCount = GetNumPrimitives(primType, indexed ? this->indexRangeNum : this->vertexRangeNum);
    // No pass is begun here because the caller is already inside one, so parameter changes made
    // since then are committed before the draw.
    shader->CommitChanges();
    this->DeviceDraw(indexed, primType, primCount);
    this->numDrawCalls++;
    this->numPrimitives += primCount;
}

void kD3D9Server::DrawIndexed(PrimitiveType primType)
{
    this->DrawPasses(true, primType);
}

void kD3D9Server::Draw(PrimitiveType primType)
{
    this->DrawPasses(false, primType);
}

void kD3D9Server::DrawIndexedNS(PrimitiveType primType)
{
    this->DrawInPass(true, primType);
}

void kD3D9Server::DrawNS(PrimitiveType primType)
{
    this->DrawInPass(false, primType);
}

void kD3D9Server::DrawNSInstanced(bool indexed, PrimitiveType primType)
{
    k_assert(this->refInstanceStream.IsValid());
    kShader2* shader = this->GetShader();
    k_assert(shader);
    kInstanceStream* stream = this->refInstanceStream.Get();
    const kInstanceStream::Declaration& decl = stream->GetDeclaration();
    const int primCount = GetNumPrimitives(primType, indexed ? this->indexRangeNum : this->vertexRangeNum);
    const int numInstances = stream->GetNumInstances();
    // The stream stays locked for reading across all instances and is unlocked only after the last
    // draw.
    stream->Lock(kInstanceStream::Read);
    for (int instance = 0; instance < numInstances; instance++) {
        // Each instance's values are read in declaration order, one per component, and set on the
        // parameter that component names; types other than Float, Float4 and Matrix44 set nothing.
        for (int c = 0; c < decl.Size(); c++) {
            const kInstanceStream::Component& component = decl[c];
            switch (component.GetType()) {
                case kShaderArg::Float:
                    shader->SetFloat(component.GetParam(), stream->ReadFloat());
                    break;
                case kShaderArg::Float4: {
                    const vector4 v = stream->ReadFloat4();
                    shader->SetFloat4(component.GetParam(), float4{ v.x, v.y, v.z, v.w });
                    break;
                }
                case kShaderArg::Matrix44:
                    shader->SetMatrix(component.GetParam(), stream->ReadMatrix44());
                    break;
                default:
                    break;
            }
        }
        // The commit comes after all of the instance's parameters are set, so one draw sees them
        // together.
        shader->CommitChanges();
        this->DeviceDraw(indexed, primType, primCount);
    }
    stream->Unlock();
    // The whole batch counts as one draw call, and its primitives are multiplied by the instance
    // count: 10 instances of 12 primitives add 120.
    this->numDrawCalls++;
    this->numPrimitives += numInstances * primCount;
}
