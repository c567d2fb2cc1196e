/*
 * A resource storing per-instance shader data as one flat array of floats. LoadResource lays out
 * the declared components, giving each its offset and summing the stride in floats, so the
 * declaration must be set beforehand. Writers lock with Write, which empties the array, or with
 * Append, and add values with the Write calls. Readers lock with Read and take values back with
 * the Read calls in the same order. Unlock ends either kind of lock, and UnloadResource drops the
 * data and detaches the stream from the graphics server.
 */
#include "gfx2/kinstancestream.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kInstanceStream");
    cl->SetInstanceSize(sizeof(kInstanceStream));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kInstanceStream);
}

} // namespace

const kClassModule kInstanceStream::Module = { "kinstancestream", InitClass, NewObject };

kInstanceStream::kInstanceStream() :
    lockFlags(0),
    streamStride(0),
    readPtr(nullptr),
    streamArray(0, 128)
{
    this->streamArray.SetFlags(kArray<float>::DoubleGrowSize);
}

kInstanceStream::~kInstanceStream()
{
    // A stream that is still loaded at destruction is unloaded, which also detaches it from the
    // graphics server.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

int kInstanceStream::GetByteSize() const
{
    // The array counts floats already; the stride does not come into it.
    return this->IsValid() ? this->streamArray.AllocSize() * int(sizeof(float)) : 0;
}

int kInstanceStream::GetNumInstances() const
{
    // Counts whole instances: with a stride of 20 floats (a Float4 and a Matrix44), 60 floats give
    // 3. Before loading, the stride is 0 and so is the count.
    return this->streamStride > 0 ? this->streamArray.Size() / this->streamStride : 0;
}

//------------------------------------------------------------------------------
bool kInstanceStream::LoadResource()
{
    k_assert(this->IsUnloaded());
    k_assert(this->streamDecl.Size() > 0);
    k_assert(!this->IsLocked());
    k_assert(0 == this->readPtr);
    k_assert(0 == this->streamArray.Size());
    this->streamStride = 0;
    // Offsets and stride are in floats: a declaration of Float4, Matrix44, Float gives offsets 0,
    // 4 and 20 and a stride of 21.
    for (int i = 0; i < this->streamDecl.Size(); i++) {
        Component& c = this->streamDecl[i];
        c.SetOffset(ushort(this->streamStride));
        switch (c.GetType()) {
            case kShaderArg::Float:
                this->streamStride += 1;
                break;
            case kShaderArg::Float4:
                this->streamStride += 4;
                break;
            case kShaderArg::Matrix44:
                this->streamStride += 16;
                break;
            default:
                kError("kInstanceStream: Invalid data type in stream declaration!");
        }
    }
    this->SetState(Valid);
    return true;
}

void kInstanceStream::UnloadResource()
{
    k_assert(!this->IsUnloaded());
    k_assert(!this->IsLocked());
    k_assert(0 == this->readPtr);
    // Streams outlive the graphics server at shutdown: look it up, do not
    // insist on it.
    kGfxServer2* gfxServer =
        static_cast<kGfxServer2*>(kKernelServer::Instance()->Lookup("/sys/servers/gfx"));
    // The server's current stream is cleared only if it is this one, so the server is not left
    // pointing at unloaded data.
    if (gfxServer && gfxServer->GetInstanceStream() == this) {
        gfxServer->SetInstanceStream(nullptr);
    }
    this->streamArray.Clear();
    this->streamStride = 0;
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
float* kInstanceStream::Lock(int flags)
{
    k_assert(!this->IsLocked());
    k_assert(0 != flags);
    k_assert(0 == this->readPtr);
    k_assert(this->IsValid());
    // Write wins when both Write and Read are set, and Read may not be mixed with Append. Append
    // alone keeps the existing data, so writes add to the end.
    if (flags & Write) {
        this->streamArray.Clear();
    } else if (flags & Read) {
        k_assert(0 == (flags & Append));
        this->readPtr = this->streamArray.Begin();
    }
    this->lockFlags = flags;
    // Returns the read position for a Read lock and null for write locks, so writers use the Write
    // calls rather than the pointer.
    return this->readPtr;
}

void kInstanceStream::Unlock()
{
    k_assert(this->IsLocked());
    if (this->lockFlags & Read) {
        // A reader must not have run past the end of the data.
        k_assert(this->readPtr <= this->streamArray.End());
    }
    this->readPtr = nullptr;
    this->lockFlags = 0;
}

void kInstanceStream::CheckWriting() const
{
    k_assert(this->lockFlags & (Write | Append));
}

void kInstanceStream::CheckReading(int count) const
{
    // The count is the number of floats the next read takes.
    k_assert(this->readPtr);
    k_assert(this->readPtr + count <= this->streamArray.End());
}

void kInstanceStream::WriteFloat(float f)
{
    this->CheckWriting();
    this->streamArray.Append(f);
}

void kInstanceStream::WriteFloat4(const vector4& v)
{
    this->CheckWriting();
    this->streamArray.Append(v.x);
    this->streamArray.Append(v.y);
    this->streamArray.Append(v.z);
    this->streamArray.Append(v.w);
}

void kInstanceStream::WriteMatrix44(const matrix44& m)
{
    this->CheckWriting();
    // Writes row by row, the same order in which ReadMatrix44 reads the values back.
    for (int row = 0; row < 4; row++) {
        for (int col = 0; col < 4; col++) {
            this->streamArray.Append(m.m[row][col]);
        }
    }
}

float kInstanceStream::ReadFloat()
{
    this->CheckReading(1);
    return *this->readPtr++;
}

vector4 kInstanceStream::ReadFloat4()
{
    this->CheckReading(4);
    const float* p = this->readPtr;
    this->readPtr += 4;
    return vector4(p[0], p[1], p[2], p[3]);
}

matrix44 kInstanceStream::ReadMatrix44()
{
    this->CheckReading(16);
    matrix44 m;
    for (int row = 0; row < 4; row++) {
        for (int col = 0; col < 4; col++) {
            m.m[row][col] = *this->readPtr++;
        }
    }
    return m;
}
