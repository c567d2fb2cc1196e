// Debug shapes and lines of the Direct3D 9 server: the layer's shape
// meshes drawn through the shader "shape" (or the caller's shader), user
// primitives from the caller's memory, and line strips through the layer's
// line.
#include "gfx2/kd3d9server.h"
#include "gfx2/kdxtrace.h"
#include "gfx2/kshader2.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/helpers/gfxline.h"
#include "platform/gfx/helpers/gfxsavedstate.h"
#include "platform/gfx/helpers/gfxshapes.h"
#include "util/kfixedarray.h"

#include <cstring>

namespace
{

/// User primitives: the position at the start of each vertex.
const gfx::VertexElement PositionOnly[] = {
    { 0, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0 },
    gfx::DECL_END,
};

// Every type not listed, TriangleList included, maps to a triangle list.
gfx::PrimitiveType DevicePrimitive(kGfxServer2::PrimitiveType type)
{
    switch (type) {
        case kGfxServer2::PointList:
            return gfx::PT_POINTLIST;
        case kGfxServer2::LineList:
            return gfx::PT_LINELIST;
        case kGfxServer2::LineStrip:
            return gfx::PT_LINESTRIP;
        case kGfxServer2::TriangleStrip:
            return gfx::PT_TRIANGLESTRIP;
        case kGfxServer2::TriangleFan:
            return gfx::PT_TRIANGLEFAN;
        default:
            return gfx::PT_TRIANGLELIST;
    }
}

uint32_t DeviceColor(const vector4& c)
{
    // Packs a color vector as red, green, blue and alpha taken from x, y, z and w.
    return kD3D9Server::ColorToDevice(c.x, c.y, c.z, c.w);
}

} // namespace

//------------------------------------------------------------------------------
void kD3D9Server::CreateShapeObjects()
{
    // The line must still be unset, so creation runs once per release.
    k_assert(0 == this->d3dxLine);
    kDxTrace(gfx::CreateLine(this->d3d9Device, &this->d3dxLine),
             "kD3D9Server::DeviceOpen(): D3DXCreateLine() failed!");
    // Shape meshes are unit sized and are scaled and placed by the model matrix at draw time.
    kDxTrace(gfx::CreateBox(this->d3d9Device, 1.0f, 1.0f, 1.0f, &this->shapeMeshes[Box]),
             "kD3D9Server::DeviceOpen(): D3DXCreateBox() failed!");
    kDxTrace(gfx::CreateCylinder(this->d3d9Device, 1.0f, 1.0f, 1.0f, 18, 1, &this->shapeMeshes[Cylinder]),
             "kD3D9Server::DeviceOpen(): D3DXCreateCylinder() failed!");
    kDxTrace(gfx::CreateSphere(this->d3d9Device, 1.0f, 12, 6, &this->shapeMeshes[Sphere]),
             "kD3D9Server::DeviceOpen(): D3DXCreateSphere() failed!");
    kDxTrace(gfx::CreateTorus(this->d3d9Device, 1.0f, 0.5f, 18, 12, &this->shapeMeshes[Torus]),
             "kD3D9Server::DeviceOpen(): D3DXCreateTorus() failed!");
    kDxTrace(gfx::CreateTeapot(this->d3d9Device, &this->shapeMeshes[Teapot]),
             "kD3D9Server::DeviceOpen(): D3DXCreateTeapot() failed!");
    // The position-only declaration serves the user primitive draws below.
    kDxTrace(this->d3d9Device->CreateVertexDeclaration(PositionOnly, &this->shapePrimitiveDeclaration),
             "kD3D9Server::DeviceOpen(): CreateVertexDeclaration() failed!");
    // This is reset so that a missing shape shader is reported again after the objects are
    // recreated.
    this->shapeShaderMissingTold = false;
}

void kD3D9Server::ReleaseShapeObjects()
{
    for (int i = 0; i < NumShapeTypes; i++) {
        // Releases every object that CreateShapeObjects made.
        gfx::SafeRelease(this->shapeMeshes[i]);
    }
    gfx::SafeRelease(this->d3dxLine);
    gfx::SafeRelease(this->shapePrimitiveDeclaration);
}

//------------------------------------------------------------------------------
void kD3D9Server::BeginShapes()
{
    kGfxServer2::BeginShapes();
    // Without the shader 'shape', the draws below return early; the message prints once until
    // CreateShapeObjects runs again.
    if (!this->refShapeShader.IsValid()) {
        if (!this->shapeShaderMissingTold) {
            kPrintf("kD3D9Server: the shader 'shape' is not loaded; debug shapes are not drawn\n");
            this->shapeShaderMissingTold = true;
        }
        return;
    }
    // The shader is begun once for all shapes, and each draw then runs the single pass that the
    // assert requires.
    const int numPasses = this->refShapeShader->Begin(true);
    k_assert(1 == numPasses);
}

void kD3D9Server::DrawShape(ShapeType type, const matrix44& model, const vector4& color)
{
    k_assert(0 != this->shapeMeshes[type]);
    k_assert(this->inBeginShapes);
    if (!this->refShapeShader.IsValid()) {
        return;
    }
    kShader2* shader = this->refShapeShader.Get();
    if (shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        shader->SetVector4(kShaderState::MatDiffuse, color);
    }
    // The model matrix is pushed for this shape only and popped after the draw, which leaves the
    // caller's transform as it was.
    this->PushTransform(Model, model);
    // Each shape runs its own pass 0 inside the Begin that BeginShapes made.
    shader->BeginPass(0);
    kDxTrace(this->shapeMeshes[type]->DrawSubset(0), "DrawSubset() failed in kD3D9Server::DrawShape()");
    shader->EndPass();
    this->PopTransform(Model);
}

void kD3D9Server::DrawShapeNS(ShapeType type, const matrix44& model)
{
    k_assert(0 != this->shapeMeshes[type]);
    this->PushTransform(Model, model);
    // Uses the caller's current shader and running pass rather than the shape shader and needs no
    // BeginShapes; pending shader changes are committed before the draw.
    if (this->refShader.IsValid()) {
        this->refShader->CommitChanges();
    }
    kDxTrace(this->shapeMeshes[type]->DrawSubset(0), "DrawSubset() failed in kD3D9Server::DrawShape()");
    this->PopTransform(Model);
}

void kD3D9Server::DrawShapePrimitives(PrimitiveType type, int numPrimitives, const float* vertices,
                                      int vertexWidth, const matrix44& model, const vector4& color)
{
    k_assert(vertices);
    // Each vertex holds at least a position. The stride is vertexWidth floats, so 5 floats give 20
    // bytes, and only the first three floats are read.
    k_assert(vertexWidth >= 3);
    k_assert(this->inBeginShapes);
    if (!this->refShapeShader.IsValid()) {
        return;
    }
    kShader2* shader = this->refShapeShader.Get();
    if (shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        shader->SetVector4(kShaderState::MatDiffuse, color);
    }
    this->PushTransform(Model, model);
    shader->BeginPass(0);
    // The caller's vertices are read through a position-only layout, so a
    // wider layout bound before cannot read past them.
    gfx::VertexInputState input;
    // The device's vertex input is saved and restored around the draw, so the declaration bound
    // before is back afterwards.
    input.Save(this->d3d9Device);
    this->d3d9Device->SetVertexDeclaration(this->shapePrimitiveDeclaration);
    // numPrimitives is passed through unchanged and must match both the type and the number of
    // vertices the caller's memory holds.
    const gfx::Result hr = this->d3d9Device->DrawPrimitiveUP(DevicePrimitive(type), uint32_t(numPrimitives),
                                                             vertices, uint32_t(vertexWidth) * 4);
    k_assert(gfx::Succeeded(hr));
    input.Restore();
    shader->EndPass();
    this->PopTransform(Model);
}

void kD3D9Server::DrawShapeIndexedPrimitives(PrimitiveType type, int numPrimitives, const float* vertices,
                                             int numVertices, int vertexWidth, const void* indices,
                                             IndexType indexType, const matrix44& model,
                                             const vector4& color)
{
    k_assert(vertices);
    k_assert(indices);
    k_assert(vertexWidth >= 3);
    k_assert(this->inBeginShapes);
    if (!this->refShapeShader.IsValid()) {
        return;
    }
    kShader2* shader = this->refShapeShader.Get();
    if (shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        shader->SetVector4(kShaderState::MatDiffuse, color);
    }
    this->PushTransform(Model, model);
    shader->BeginPass(0);
    gfx::VertexInputState input;
    input.Save(this->d3d9Device);
    this->d3d9Device->SetVertexDeclaration(this->shapePrimitiveDeclaration);
    // Index16 selects 16-bit indices; every other IndexType is read as 32-bit.
    const gfx::Format indexFormat = (Index16 == indexType) ? gfx::FMT_INDEX16 : gfx::FMT_INDEX32;
    // The minimum vertex index 0 and numVertices tell the device which vertices the indices may
    // reach.
    const gfx::Result hr = this->d3d9Device->DrawIndexedPrimitiveUP(
        DevicePrimitive(type), 0, uint32_t(numVertices), uint32_t(numPrimitives), indices, indexFormat, vertices,
        uint32_t(vertexWidth) * 4);
    k_assert(gfx::Succeeded(hr));
    input.Restore();
    shader->EndPass();
    this->PopTransform(Model);
}

void kD3D9Server::EndShapes()
{
    kGfxServer2::EndShapes();
    // The shape shader was begun only if it was loaded, so it is ended only in that case.
    if (this->refShapeShader.IsValid()) {
        this->refShapeShader->End();
    }
    // Clears the server's mesh record as well as the device's streams, so a later SetMesh with the
    // earlier mesh is not skipped as already bound.
    this->SetMesh(nullptr, nullptr);
}

//------------------------------------------------------------------------------
void kD3D9Server::BeginLines()
{
    k_assert(this->d3dxLine);
    kGfxServer2::BeginLines();
    // Lines are drawn only between BeginLines and EndLines, which bracket the line object's Begin
    // and End.
    kDxTrace(this->d3dxLine->Begin(), "ID3DXLine::Begin() failed!");
}

void kD3D9Server::DrawLines3d(const vector3* vertexList, int numVertices, const vector4& color)
{
    k_assert(vertexList);
    k_assert(numVertices > 0);
    k_assert(this->inBeginLines);
    k_assert(this->d3dxLine);
    // The cast below reads vector3 arrays as device vectors, so the two layouts must match.
    static_assert(sizeof(vector3) == sizeof(gfx::Vector3), "vector3 is three floats");
    gfx::Matrix mvp;
    // The line object transforms the 3D vertices by the current model-view-projection, which is
    // copied into the device's matrix type.
    memcpy(mvp.m, this->GetTransform(ModelViewProjection).m, sizeof(mvp.m));
    kDxTrace(this->d3dxLine->DrawTransform(reinterpret_cast<const gfx::Vector3*>(vertexList),
                                           uint32_t(numVertices), mvp, DeviceColor(color)),
             "ID3DXLine::DrawTransform() failed!");
}

void kD3D9Server::DrawLines2d(const vector2* vertexList, int numVertices, const vector4& color)
{
    k_assert(vertexList);
    k_assert(numVertices > 0);
    k_assert(this->inBeginLines);
    k_assert(this->d3dxLine);
    int targetWidth = 0;
    int targetHeight = 0;
    // 2D vertices are fractions of the render target; (0.5, 0.25) on 1280 by 720 becomes pixel
    // (640, 180).
    this->GetRenderTargetSize(targetWidth, targetHeight);
    const float width = float(targetWidth);
    const float height = float(targetHeight);
    kFixedArray<gfx::Vector2> pixels(numVertices);
    for (int i = 0; i < numVertices; i++) {
        pixels[i].x = width * vertexList[i].x;
        pixels[i].y = height * vertexList[i].y;
    }
    kDxTrace(this->d3dxLine->Draw(&pixels[0], uint32_t(numVertices), DeviceColor(color)),
             "ID3DXLine::Draw() failed!");
}

void kD3D9Server::EndLines()
{
    k_assert(this->d3dxLine);
    kGfxServer2::EndLines();
    kDxTrace(this->d3dxLine->End(), "ID3DXLine::End() failed!");
}
