#ifndef K_INSTANCESTREAM_H
#define K_INSTANCESTREAM_H
//------------------------------------------------------------------------------
/**
    @class kInstanceStream
    A resource of per-instance shader parameters: drawing with a stream set
    (SetInstanceStream) repeats the draw once per instance, with the
    instance's values set on the shader first.

    The declaration lists the components of an instance (a float, four
    floats or a matrix, each for one shader parameter); loading computes
    their offsets and the stride. Instances are written by appending their
    floats in declaration order while the stream is locked for writing or
    appending, and read back in the same order while it is locked for
    reading.
*/
#include "gfx2/kshaderarg.h"
#include "gfx2/kshaderstate.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include "resource/kresource.h"
#include "util/karray.h"

class kInstanceStream : public kResource
{
public:
    /// Lock bits.
    enum LockFlag
    {
        Read = (1 << 0),
        /// Empties the stream: what is appended starts from the start.
        Write = (1 << 1),
        /// Keeps the content and appends after it.
        Append = (1 << 2),
    };

    /// One value of an instance.
    class Component
    {
    public:
        Component();
        Component(kShaderArg::Type type, kShaderState::Param param);

        void SetType(kShaderArg::Type t);
        kShaderArg::Type GetType() const;
        void SetParam(kShaderState::Param p);
        kShaderState::Param GetParam() const;
        /// Floats from the start of an instance; set by loading.
        void SetOffset(ushort o);
        ushort GetOffset() const;

    private:
        kShaderArg::Type type;
        kShaderState::Param param;
        ushort offset;
    };
    typedef kArray<Component> Declaration;

    kInstanceStream();
    /// Unloads a loaded stream.
    ~kInstanceStream() override;

    /// Bytes of the floats the stream holds room for, when Valid; else 0.
    int GetByteSize() const override;

    void SetDeclaration(const Declaration& decl);
    const Declaration& GetDeclaration() const;
    /// Floats per instance.
    int GetStreamStride() const;
    /// The instances written so far.
    int GetNumInstances() const;

    /// Locks with LockFlag bits; returns the first float when reading,
    /// else null. Asserts a Valid, unlocked stream.
    float* Lock(int flags);
    void Unlock();
    bool IsLocked() const;

    //--- while locked for writing or appending --------------------------------
    void WriteFloat(float f);
    void WriteFloat4(const vector4& v);
    void WriteMatrix44(const matrix44& m);

    //--- while locked for reading -----------------------------------------------
    float ReadFloat();
    vector4 ReadFloat4();
    matrix44 ReadMatrix44();

    /// The class module of kinstancestream.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// Asserts a lock that writes.
    void CheckWriting() const;
    /// Asserts that count floats are left to read.
    void CheckReading(int count) const;

    Declaration streamDecl;
    int lockFlags;
    int streamStride;
    float* readPtr;
    kArray<float> streamArray;
};

//------------------------------------------------------------------------------
inline kInstanceStream::Component::Component() :
    type(kShaderArg::Void),
    param(kShaderState::InvalidParameter),
    offset(0)
{
}

inline kInstanceStream::Component::Component(kShaderArg::Type t, kShaderState::Param p) :
    type(t),
    param(p),
    offset(0)
{
}

inline void kInstanceStream::Component::SetType(kShaderArg::Type t)
{
    this->type = t;
}

inline kShaderArg::Type kInstanceStream::Component::GetType() const
{
    return this->type;
}

inline void kInstanceStream::Component::SetParam(kShaderState::Param p)
{
    this->param = p;
}

inline kShaderState::Param kInstanceStream::Component::GetParam() const
{
    return this->param;
}

inline void kInstanceStream::Component::SetOffset(ushort o)
{
    this->offset = o;
}

inline ushort kInstanceStream::Component::GetOffset() const
{
    return this->offset;
}

inline void kInstanceStream::SetDeclaration(const Declaration& decl)
{
    this->streamDecl = decl;
}

inline const kInstanceStream::Declaration& kInstanceStream::GetDeclaration() const
{
    return this->streamDecl;
}

inline int kInstanceStream::GetStreamStride() const
{
    return this->streamStride;
}

inline bool kInstanceStream::IsLocked() const
{
    return 0 != this->lockFlags;
}

#endif
