/*
 * Checks and keeps the device's pipeline state and vertex input, and turns draw calls into
 * DrawArgs for the back end. Each setter passes the call to Record before any check, so a refused
 * call is recorded too. It then validates, refusing with INVALIDCALL and a log line, stores the
 * value and calls its On* hook. Changes to anything the fixed-function program reads bump
 * ffpSerial, and Submit runs PrepareFixedFunction only while that program is bound. Draws go
 * through CheckDraw, then a bounds check against the bound streams or the caller's memory, then
 * Submit; while lost they are checked but not submitted.
 */
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"

#include <algorithm>

namespace gfx
{
namespace
{

// Inclusive at both ends: InRange(3, 1, 3) is true, InRange(4, 1, 3) is false.
bool InRange(uint32_t value, uint32_t low, uint32_t high)
{
    return value >= low && value <= high;
}

/// Whether a value fits a state that takes one of a list of numbers; data
/// files carry these, so a stray value must not reach the back end.
bool ValidStateValue(RenderStateType state, uint32_t value)
{
    // States not listed here take any value; listed ones must lie in their enumerated run, e.g.
    // RS_CULLMODE accepts 1, 2 or 3 and refuses 0 or 4.
    switch (state) {
    // The value is unsigned and this run starts at 0, so only the upper bound needs testing; the
    // fog modes below work the same way.
    case RS_ZENABLE: return value <= ZB_USEW;
    case RS_FILLMODE:
    case RS_SHADEMODE:
    case RS_CULLMODE: return InRange(value, 1, 3);
    case RS_ZFUNC:
    case RS_ALPHAFUNC:
    case RS_STENCILFUNC:
    case RS_CCW_STENCILFUNC: return InRange(value, CMP_NEVER, CMP_ALWAYS);
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_SRCBLENDALPHA:
    case RS_DESTBLENDALPHA: return InRange(value, BLEND_ZERO, BLEND_INVBLENDFACTOR);
    case RS_BLENDOP:
    case RS_BLENDOPALPHA: return InRange(value, BLENDOP_ADD, BLENDOP_MAX);
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
    case RS_CCW_STENCILFAIL:
    case RS_CCW_STENCILZFAIL:
    case RS_CCW_STENCILPASS: return InRange(value, STENCILOP_KEEP, STENCILOP_DECR);
    case RS_FOGTABLEMODE:
    case RS_FOGVERTEXMODE: return value <= FOG_LINEAR;
    default: return true;
    }
}

bool ValidSamplerValue(SamplerStateType type, uint32_t value)
{
    // The sampler counterpart of ValidStateValue: only addressing and filter states are
    // constrained.
    switch (type) {
    case SAMP_ADDRESSU:
    case SAMP_ADDRESSV:
    case SAMP_ADDRESSW: return InRange(value, TADDRESS_WRAP, TADDRESS_MIRRORONCE);
    case SAMP_MAGFILTER:
    case SAMP_MINFILTER:
    case SAMP_MIPFILTER:
        // Filters accept the run from 0 up to TEXF_ANISOTROPIC plus the two quad filters, which
        // are tested one by one.
        return value <= TEXF_ANISOTROPIC || value == TEXF_PYRAMIDALQUAD || value == TEXF_GAUSSIANQUAD;
    default: return true;
    }
}

} // namespace

//--- states -----------------------------------------------------------------------

Result Device::SetRenderState(RenderStateType state, uint32_t value)
{
    this->Record(CallSetRenderState, 0, {uint32_t(state), value});
    if (!IsRenderState(state)) {
        return this->Refuse("SetRenderState(): no render state %u", uint32_t(state));
    }
    if (!ValidStateValue(state, value)) {
        return this->Refuse("SetRenderState(): value %u is not offered for state %u", value, uint32_t(state));
    }
    // Only a real change is stored, reaches the back end and bumps ffpSerial, so setting the same
    // value again costs nothing.
    if (this->renderStates[state] != value) {
        this->renderStates[state] = value;
        this->ffpSerial++;
        this->OnRenderState(state, value);
    }
    return OK;
}

// The getters refuse silently: INVALIDCALL with no log line and no recorded call.
Result Device::GetRenderState(RenderStateType state, uint32_t& outValue) const
{
    if (!IsRenderState(state)) {
        return INVALIDCALL;
    }
    outValue = this->renderStates[state];
    return OK;
}

Result Device::SetSamplerState(uint32_t sampler, SamplerStateType type, uint32_t value)
{
    this->Record(CallSetSamplerState, 0, {sampler, uint32_t(type), value});
    // SamplerStateCount is the exclusive upper bound, and types below SAMP_ADDRESSU are refused.
    if (sampler >= MaxSamplers || type < SAMP_ADDRESSU || type >= SamplerStateCount) {
        return this->Refuse("SetSamplerState(): sampler %u, state %u", sampler, uint32_t(type));
    }
    if (!ValidSamplerValue(type, value)) {
        return this->Refuse("SetSamplerState(): value %u is not offered for state %u", value, uint32_t(type));
    }
    if (this->samplerStates[sampler][type] != value) {
        this->samplerStates[sampler][type] = value;
        this->OnSamplerState(sampler, type, value);
    }
    return OK;
}

Result Device::GetSamplerState(uint32_t sampler, SamplerStateType type, uint32_t& outValue) const
{
    if (sampler >= MaxSamplers || type < SAMP_ADDRESSU || type >= SamplerStateCount) {
        return INVALIDCALL;
    }
    outValue = this->samplerStates[sampler][type];
    return OK;
}

Result Device::SetTextureStageState(uint32_t stage, TextureStageStateType type, uint32_t value)
{
    this->Record(CallSetTextureStageState, 0, {stage, uint32_t(type), value});
    // Type 0 is refused as well as anything at or past TextureStageStateCount.
    if (stage >= MaxTextureStages || type == 0 || type >= TextureStageStateCount) {
        return this->Refuse("SetTextureStageState(): stage %u, state %u", stage, uint32_t(type));
    }
    // Stored without a value check or back-end hook; stage states reach drawing only through the
    // fixed-function program, which learns of them through ffpSerial.
    this->stageStates[stage][type] = value;
    this->ffpSerial++;
    return OK;
}

Result Device::GetTextureStageState(uint32_t stage, TextureStageStateType type, uint32_t& outValue) const
{
    if (stage >= MaxTextureStages || type == 0 || type >= TextureStageStateCount) {
        return INVALIDCALL;
    }
    outValue = this->stageStates[stage][type];
    return OK;
}

Result Device::SetTexture(uint32_t sampler, BaseTexture* texture)
{
    this->Record(CallSetTexture, texture ? texture->GetId() : 0, {sampler});
    if (sampler >= MaxSamplers) {
        return this->Refuse("SetTexture(): sampler %u", sampler);
    }
    // A texture made by another device is refused before any binding changes.
    if (texture && texture->GetDevice() != this) {
        return this->Refuse("SetTexture(): texture #%u belongs to another device", texture->GetId());
    }
    if (this->textures[sampler] != texture) {
        // Rebind adds a reference to the new texture before releasing the old one, so rebinding
        // keeps the texture alive; the equality test keeps ffpSerial and OnTexture from firing on
        // a repeated bind.
        Rebind(this->textures[sampler], texture);
        this->ffpSerial++;
        this->OnTexture(sampler);
    }
    return OK;
}

Result Device::GetTexture(uint32_t sampler, BaseTexture** outTexture)
{
    if (sampler >= MaxSamplers || !outTexture) {
        return INVALIDCALL;
    }
    *outTexture = this->textures[sampler];
    // The caller receives its own reference and must release it; the getters of the other bound
    // objects below work the same way.
    if (*outTexture) {
        (*outTexture)->AddRef();
    }
    return OK;
}

Result Device::SetClipPlane(uint32_t index, const float* plane)
{
    this->Record(CallSetClipPlane, 0, {index}, plane, plane ? 4 : 0);
    // The usable planes are the smaller of MaxClipPlanes and the adapter's count: with a cap of 6,
    // indices 0 to 5 are accepted.
    const uint32_t count = std::min(MaxClipPlanes, this->driver->GetAdapterInfo().caps.maxUserClipPlanes);
    if (index >= count || !plane) {
        return this->Refuse("SetClipPlane(): plane %u, the device has %u", index, count);
    }
    std::copy(plane, plane + 4, this->clipPlanes[index]);
    // No change test here: the back end hears of every successful call, even one that repeats the
    // plane.
    this->OnClipPlane(index);
    return OK;
}

Result Device::GetClipPlane(uint32_t index, float* outPlane) const
{
    // Checked against MaxClipPlanes, not the adapter's count, so this reads indices that the
    // setter refuses.
    if (index >= MaxClipPlanes || !outPlane) {
        return INVALIDCALL;
    }
    std::copy(this->clipPlanes[index], this->clipPlanes[index] + 4, outPlane);
    return OK;
}

Result Device::SetTransform(TransformStateType state, const Matrix& matrix)
{
    this->Record(CallSetTransform, 0, {uint32_t(state)}, &matrix.m[0][0], 16);
    // No check of the state: any value gets its own map entry.
    this->transforms[uint32_t(state)] = matrix;
    this->ffpSerial++;
    return OK;
}

Result Device::GetTransform(TransformStateType state, Matrix& outMatrix) const
{
    auto it = this->transforms.find(uint32_t(state));
    // A transform never set reads back as the identity.
    outMatrix = (it != this->transforms.end()) ? it->second : IdentityMatrix();
    return OK;
}

Result Device::SetLight(uint32_t index, const Light& light)
{
    this->Record(CallSetLight, 0, {index, uint32_t(light.type)});
    // The negated comparison also refuses a NaN range, which fails every comparison.
    if (light.type < LIGHT_POINT || light.type > LIGHT_DIRECTIONAL || !(light.range >= 0.0f)) {
        return this->Refuse("SetLight(): light %u of type %u, range %g", index, uint32_t(light.type),
                            double(light.range));
    }
    // A new slot is value-initialized, so a light set for the first time stays disabled; an
    // existing slot keeps its enable flag.
    LightSlot& slot = this->lights[index];
    slot.light = light;
    this->ffpSerial++;
    return OK;
}

Result Device::GetLight(uint32_t index, Light& outLight) const
{
    auto it = this->lights.find(index);
    // INVALIDCALL for an index that was neither set nor enabled.
    if (it == this->lights.end()) {
        return INVALIDCALL;
    }
    outLight = it->second.light;
    return OK;
}

Result Device::LightEnable(uint32_t index, bool enable)
{
    this->Record(CallLightEnable, 0, {index, uint32_t(enable)});
    auto it = this->lights.find(index);
    // LightEnable never refuses; even disabling an unknown index creates the default light, after
    // which GetLight succeeds for it.
    if (it == this->lights.end()) {
        // A light switched on before it was set is the default white light.
        LightSlot slot = {};
        slot.light.type = LIGHT_DIRECTIONAL;
        slot.light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.direction = {0.0f, 0.0f, 1.0f};
        it = this->lights.emplace(index, slot).first;
    }
    it->second.enabled = enable;
    this->ffpSerial++;
    return OK;
}

Result Device::GetLightEnable(uint32_t index, bool& outEnable) const
{
    auto it = this->lights.find(index);
    if (it == this->lights.end()) {
        return INVALIDCALL;
    }
    outEnable = it->second.enabled;
    return OK;
}

Result Device::SetMaterial(const Material& newMaterial)
{
    // Only the call is recorded, not the material's values.
    this->Record(CallSetMaterial, 0, {});
    this->material = newMaterial;
    this->ffpSerial++;
    return OK;
}

Result Device::GetMaterial(Material& outMaterial) const
{
    outMaterial = this->material;
    return OK;
}

Result Device::SetProgram(Program* newProgram)
{
    this->Record(CallSetProgram, newProgram ? newProgram->GetId() : 0, {});
    if (newProgram && newProgram->GetDevice() != this) {
        return this->Refuse("SetProgram(): program #%u belongs to another device", newProgram->GetId());
    }
    // The equality test keeps OnProgram from firing for a repeated bind; ffpSerial is not touched
    // here.
    if (this->program != newProgram) {
        Rebind(this->program, newProgram);
        this->OnProgram();
    }
    return OK;
}

Result Device::GetProgram(Program** outProgram)
{
    if (!outProgram) {
        return INVALIDCALL;
    }
    *outProgram = this->program;
    if (this->program) {
        this->program->AddRef();
    }
    return OK;
}

Result Device::SetUniform(int location, UniformType type, uint32_t count, const void* values)
{
    // Zero for a type that has no components, which is refused below.
    const uint32_t components = UniformComponents(type);
    // Conversion happens only while recording: values become one float array of components × count
    // entries, e.g. three 4-component elements give 12 floats, with integer types converted to
    // float.
    if (this->calls) {
        std::vector<float> recorded;
        if (values) {
            const size_t n = size_t(components) * count;
            recorded.resize(n);
            for (size_t i = 0; i < n; i++) {
                recorded[i] = IsIntUniform(type) ? float(static_cast<const int32_t*>(values)[i])
                                                 : static_cast<const float*>(values)[i];
            }
        }
        // Recorded before the program check, so a call with no program is recorded with object 0.
        this->Record(CallSetUniform, this->program ? this->program->GetId() : 0,
                     {uint32_t(location), uint32_t(type), count}, recorded.data(), uint32_t(recorded.size()));
    }
    if (!this->program) {
        return this->Refuse("SetUniform(): no program is set");
    }
    if (components == 0 || count == 0 || !values) {
        return this->Refuse("SetUniform(): type %u, %u elements", uint32_t(type), count);
    }
    // As in the shading language: an unknown location is ignored.
    if (location >= 0) {
        this->OnUniform(location, type, count, values);
    }
    return OK;
}

//--- vertex input -------------------------------------------------------------------

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    this->Record(CallSetStreamSource, buffer ? buffer->GetId() : 0, {stream, offset, stride});
    if (stream >= MaxStreams) {
        return this->Refuse("SetStreamSource(): stream %u", stream);
    }
    if (buffer) {
        if (buffer->GetDevice() != this) {
            return this->Refuse("SetStreamSource(): buffer #%u belongs to another device", buffer->GetId());
        }
        // The offset must lie strictly inside the buffer: a 64-byte buffer takes offsets 0 to 63.
        // Unbinding with a null buffer skips these checks.
        if (stride == 0 || offset >= buffer->GetSize()) {
            return this->Refuse("SetStreamSource(): offset %u, stride %u in buffer #%u of %u bytes", offset,
                                stride, buffer->GetId(), buffer->GetSize());
        }
    }
    Stream& slot = this->streams[stream];
    // A change of offset or stride alone, with the same buffer, still reaches the back end.
    if (slot.buffer != buffer || slot.offset != offset || slot.stride != stride) {
        Rebind(slot.buffer, buffer);
        // An unbound stream keeps offset and stride 0 whatever the caller passed.
        slot.offset = buffer ? offset : 0;
        slot.stride = buffer ? stride : 0;
        this->OnInput();
    }
    return OK;
}

Result Device::GetStreamSource(uint32_t stream, VertexBuffer** outBuffer, uint32_t& outOffset,
                               uint32_t& outStride)
{
    if (stream >= MaxStreams || !outBuffer) {
        return INVALIDCALL;
    }
    const Stream& slot = this->streams[stream];
    *outBuffer = slot.buffer;
    if (slot.buffer) {
        slot.buffer->AddRef();
    }
    outOffset = slot.offset;
    outStride = slot.stride;
    return OK;
}

Result Device::SetIndices(IndexBuffer* buffer)
{
    this->Record(CallSetIndices, buffer ? buffer->GetId() : 0, {});
    if (buffer && buffer->GetDevice() != this) {
        return this->Refuse("SetIndices(): buffer #%u belongs to another device", buffer->GetId());
    }
    if (this->indices != buffer) {
        Rebind(this->indices, buffer);
        this->OnInput();
    }
    return OK;
}

Result Device::GetIndices(IndexBuffer** outBuffer)
{
    if (!outBuffer) {
        return INVALIDCALL;
    }
    *outBuffer = this->indices;
    if (this->indices) {
        this->indices->AddRef();
    }
    return OK;
}

Result Device::SetVertexDeclaration(VertexDeclaration* newDeclaration)
{
    this->Record(CallSetVertexDeclaration, newDeclaration ? newDeclaration->GetId() : 0, {});
    if (newDeclaration && newDeclaration->GetDevice() != this) {
        return this->Refuse("SetVertexDeclaration(): declaration #%u belongs to another device",
                            newDeclaration->GetId());
    }
    if (this->declaration != newDeclaration) {
        Rebind(this->declaration, newDeclaration);
        // A new declaration counts as a fixed-function change as well as an input change.
        this->ffpSerial++;
        this->OnInput();
    }
    return OK;
}

Result Device::GetVertexDeclaration(VertexDeclaration** outDeclaration)
{
    if (!outDeclaration) {
        return INVALIDCALL;
    }
    *outDeclaration = this->declaration;
    if (this->declaration) {
        this->declaration->AddRef();
    }
    return OK;
}

//--- drawing ------------------------------------------------------------------------

Result Device::BeginScene()
{
    this->Record(CallBeginScene, 0, {});
    // Scenes do not nest: a second BeginScene is refused and leaves the open scene as it is.
    if (this->inScene) {
        return this->Refuse("BeginScene(): the scene has begun already");
    }
    this->inScene = true;
    return OK;
}

Result Device::EndScene()
{
    this->Record(CallEndScene, 0, {});
    if (!this->inScene) {
        return this->Refuse("EndScene(): no scene has begun");
    }
    this->inScene = false;
    return OK;
}

Result Device::CheckDraw(const char* operation, PrimitiveType type, uint32_t primCount)
{
    // The order of these tests decides which message is logged when several fail.
    if (!this->inScene) {
        return this->Refuse("%s(): outside BeginScene/EndScene", operation);
    }
    if (type < PT_POINTLIST || type > PT_TRIANGLEFAN || primCount == 0) {
        return this->Refuse("%s(): primitive type %u, %u primitives", operation, uint32_t(type), primCount);
    }
    if (!this->program) {
        return this->Refuse("%s(): no program is set (fixed-function drawing is not offered)", operation);
    }
    if (!this->declaration) {
        return this->Refuse("%s(): no vertex declaration is set", operation);
    }
    return OK;
}

bool Device::StreamsCover(int64_t firstVertex, int64_t numVertices, uint32_t& outStream) const
{
    // Only streams the declaration reads are tested, and one with no buffer bound is skipped
    // rather than refused.
    for (const VertexElement& element : this->declaration->GetElements()) {
        const Stream& stream = this->streams[element.stream];
        if (!stream.buffer) {
            continue;
        }
        // The last byte read by the last vertex must lie inside the buffer.
        const int64_t end = int64_t(stream.offset) + (firstVertex + numVertices - 1) * int64_t(stream.stride) +
                            element.offset + DeclTypeSize(element.type);
        // Example: offset 0, stride 32, an element at offset 12 of 12 bytes, vertices 0 to 9: end
        // = 0 + 9 × 32 + 12 + 12 = 312, so the buffer needs at least 312 bytes. The 64-bit sums
        // keep a negative first vertex or large products from wrapping.
        if (firstVertex < 0 || end > int64_t(stream.buffer->GetSize())) {
            outStream = element.stream;
            return false;
        }
    }
    return true;
}

Result Device::RefuseStreams(const char* operation, int64_t firstVertex, int64_t numVertices, uint32_t stream)
{
    // StreamsCover names only streams that have a buffer, so s.buffer is set here.
    const Stream& s = this->streams[stream];
    return this->Refuse("%s(): vertices %lld to %lld lie outside buffer #%u of %u bytes (stream %u)", operation,
                        (long long)firstVertex, (long long)(firstVertex + numVertices - 1), s.buffer->GetId(),
                        s.buffer->GetSize(), stream);
}

void Device::Submit(const DrawArgs& args)
{
    // User programs are handed to the back end untouched; only the device's own program needs the
    // fixed-function state uploaded.
    if (this->program && this->program == this->ffpProgram) {
        this->PrepareFixedFunction();
    }
    this->OnDraw(args);
}

Result Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount)
{
    this->Record(CallDrawPrimitive, 0, {uint32_t(type), startVertex, primCount});
    Result result = this->CheckDraw("DrawPrimitive", type, primCount);
    const uint32_t count = VertexCountOf(type, primCount);
    uint32_t stream = 0;
    // Runs only after CheckDraw succeeded, because StreamsCover reads the declaration that
    // CheckDraw ensured is set.
    if (Succeeded(result) && !this->StreamsCover(startVertex, count, stream)) {
        result = this->RefuseStreams("DrawPrimitive", startVertex, count, stream);
    }
    // A refused draw reports its error even while lost; a valid draw while lost returns OK without
    // reaching the back end.
    if (Failed(result) || this->IsLost()) {
        return result;
    }
    DrawArgs args = {};
    args.type = type;
    args.firstVertex = startVertex;
    args.numVertices = count;
    args.count = count;
    this->Submit(args);
    return OK;
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                    uint32_t numVertices, uint32_t startIndex, uint32_t primCount)
{
    this->Record(CallDrawIndexedPrimitive, 0,
                 {uint32_t(type), uint32_t(baseVertexIndex), minIndex, numVertices, startIndex, primCount});
    Result result = this->CheckDraw("DrawIndexedPrimitive", type, primCount);
    if (Failed(result)) {
        return result;
    }
    if (!this->indices) {
        return this->Refuse("DrawIndexedPrimitive(): no index buffer is set");
    }
    const uint32_t count = VertexCountOf(type, primCount);
    const uint32_t indexSize = this->indices->GetIndexSize();
    // Whole indices only: a 1000-byte buffer of 2-byte indices holds 500, so startIndex 498 with 3
    // indices (501 > 500) is refused. The 64-bit sum keeps a huge startIndex from wrapping past
    // the test.
    const uint64_t available = this->indices->GetSize() / indexSize;
    if (uint64_t(startIndex) + count > available || numVertices == 0) {
        return this->Refuse("DrawIndexedPrimitive(): indices %u + %u of %llu, %u vertices", startIndex, count,
                            (unsigned long long)available, numVertices);
    }
    // The indices themselves decide which vertices are read: the range of
    // the whole buffer is cached, the draw's own range is read only when
    // that one does not fit.
    uint32_t lowest = 0;
    uint32_t highest = 0;
    uint32_t stream = 0;
    this->indices->GetIndexRange(lowest, highest);
    // Example: baseVertexIndex -10 and a buffer whose lowest index is 5 give first vertex -5,
    // which fails, so the draw's own indices are scanned before refusing.
    if (!this->StreamsCover(int64_t(baseVertexIndex) + lowest, int64_t(highest) - lowest + 1, stream)) {
        this->indices->GetIndexRange(startIndex, count, lowest, highest);
        const int64_t first = int64_t(baseVertexIndex) + lowest;
        const int64_t num = int64_t(highest) - lowest + 1;
        if (!this->StreamsCover(first, num, stream)) {
            return this->RefuseStreams("DrawIndexedPrimitive", first, num, stream);
        }
    }
    // Checked only after validation, so a bad draw is refused even while lost.
    if (this->IsLost()) {
        return OK;
    }
    DrawArgs args = {};
    args.type = type;
    args.indexed = true;
    args.baseVertex = baseVertexIndex;
    // The back end receives the caller's minIndex and numVertices as given; the bounds check above
    // relied on the index values instead.
    args.firstVertex = minIndex;
    args.numVertices = numVertices;
    args.startIndex = startIndex;
    args.count = count;
    this->Submit(args);
    return OK;
}

Result Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertexData, uint32_t stride)
{
    this->Record(CallDrawPrimitiveUP, 0, {uint32_t(type), primCount, stride});
    Result result = this->CheckDraw("DrawPrimitiveUP", type, primCount);
    if (Failed(result)) {
        return result;
    }
    if (!vertexData || stride == 0) {
        return this->Refuse("DrawPrimitiveUP(): no vertices or stride 0");
    }
    // The caller's memory stands in for stream 0, so each stream-0 element must fit in one vertex:
    // an element at offset 12 of 12 bytes needs a stride of at least 24.
    for (const VertexElement& element : this->declaration->GetElements()) {
        if (element.stream == 0 && element.offset + DeclTypeSize(element.type) > stride) {
            return this->Refuse("DrawPrimitiveUP(): the declaration reads %u bytes past a %u-byte vertex",
                                element.offset + DeclTypeSize(element.type) - stride, stride);
        }
    }
    const uint32_t count = VertexCountOf(type, primCount);
    // Unbinding below happens even when the draw is skipped while lost.
    if (!this->IsLost()) {
        DrawArgs args = {};
        args.type = type;
        args.numVertices = count;
        args.count = count;
        args.vertexData = vertexData;
        // The product is 32-bit: 6 vertices of stride 24 give 144 bytes.
        args.vertexBytes = count * stride;
        args.vertexStride = stride;
        this->Submit(args);
    }
    // Stream 0 is cleared whatever it held before the draw, and OnInput fires even when it was
    // already empty.
    this->streams[0].offset = 0;
    this->streams[0].stride = 0;
    Rebind(this->streams[0].buffer, static_cast<VertexBuffer*>(nullptr));
    this->OnInput();
    return OK;
}

Result Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                      uint32_t primCount, const void* indexData, Format indexFormat,
                                      const void* vertexData, uint32_t stride)
{
    this->Record(CallDrawIndexedPrimitiveUP, 0,
                 {uint32_t(type), minVertexIndex, numVertices, primCount, uint32_t(indexFormat), stride});
    Result result = this->CheckDraw("DrawIndexedPrimitiveUP", type, primCount);
    if (Failed(result)) {
        return result;
    }
    if (!vertexData || !indexData || stride == 0 || numVertices == 0 ||
        (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32)) {
        return this->Refuse("DrawIndexedPrimitiveUP(): vertices, indices, stride %u, %u vertices, format %u",
                            stride, numVertices, uint32_t(indexFormat));
    }
    for (const VertexElement& element : this->declaration->GetElements()) {
        if (element.stream == 0 && element.offset + DeclTypeSize(element.type) > stride) {
            return this->Refuse("DrawIndexedPrimitiveUP(): the declaration reads past a %u-byte vertex", stride);
        }
    }
    const uint32_t count = VertexCountOf(type, primCount);
    // Only the two index formats pass the test above, so the size is 4 or 2 bytes.
    const uint32_t indexSize = indexFormat == FMT_INDEX32 ? 4 : 2;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    // IndexRange scans the count indices in the caller's memory for their lowest and highest
    // values.
    IndexRange(static_cast<const uint8_t*>(indexData), indexSize, count, lowest, highest);
    const uint64_t vertexEnd = uint64_t(minVertexIndex) + numVertices;
    // Example: minVertexIndex 10 and numVertices 5 give vertexEnd 15, so indices 10 to 14 pass
    // while 9 or 15 is refused.
    if (uint64_t(highest) >= vertexEnd || lowest < minVertexIndex) {
        return this->Refuse("DrawIndexedPrimitiveUP(): index %u lies outside vertices %u to %llu",
                            uint64_t(highest) >= vertexEnd ? highest : lowest, minVertexIndex,
                            (unsigned long long)(vertexEnd - 1));
    }
    if (!this->IsLost()) {
        DrawArgs args = {};
        args.type = type;
        args.indexed = true;
        args.firstVertex = minVertexIndex;
        args.numVertices = numVertices;
        args.count = count;
        args.vertexData = vertexData;
        // Counted from vertex 0 as DrawArgs requires, so vertices below minVertexIndex are
        // included: vertexEnd 15 at stride 24 gives 360 bytes.
        args.vertexBytes = uint32_t(vertexEnd * stride);
        args.vertexStride = stride;
        args.indexData = indexData;
        args.indexFormat = indexFormat;
        this->Submit(args);
    }
    this->streams[0].offset = 0;
    this->streams[0].stride = 0;
    Rebind(this->streams[0].buffer, static_cast<VertexBuffer*>(nullptr));
    // The indexed form also leaves no index buffer bound, as the header describes.
    Rebind(this->indices, static_cast<IndexBuffer*>(nullptr));
    this->OnInput();
    return OK;
}

} // namespace gfx
