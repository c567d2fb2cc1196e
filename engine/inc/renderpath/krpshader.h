#ifndef K_RPSHADER_H
#define K_RPSHADER_H
//------------------------------------------------------------------------------
/**
    @class kRpShader
    A shader entry of a render path: an alias that passes, phases and
    sequences name, and the effect file behind it. Its index in the render
    path's shader list is its bucket index, the bucket of scene shapes that
    the scene server draws with it.

    A value type. Each copy holds its own reference of the shader resource,
    so copies made while the render path's arrays grow release their own.
*/
#include "kernel/kref.h"
#include "util/kstring.h"

class kShader2;

class kRpShader
{
public:
    kRpShader();
    kRpShader(const kRpShader& rhs);
    kRpShader& operator=(const kRpShader& rhs);
    /// Releases the shader reference.
    ~kRpShader();

    /// Loads the effect file through the graphics server (shared by name)
    /// when no shader is referenced yet; a file that does not load is fatal.
    void Validate();

    void SetName(const kString& n);
    /// The alias.
    const kString& GetName() const;
    void SetFile(const kString& f);
    const kString& GetFile() const;
    /// Asserts a non-negative index.
    void SetBucketIndex(int i);
    /// -1 until the entry belongs to a render path.
    int GetBucketIndex() const;
    /// The shader, null until validated.
    kShader2* GetShader() const;

private:
    void Assign(const kRpShader& rhs);
    void ReleaseShader();

    kString name;
    kString file;
    int bucketIndex;
    kRef<kShader2> refShader;
};

//------------------------------------------------------------------------------
inline const kString& kRpShader::GetName() const
{
    return this->name;
}

inline const kString& kRpShader::GetFile() const
{
    return this->file;
}

inline int kRpShader::GetBucketIndex() const
{
    return this->bucketIndex;
}

#endif
