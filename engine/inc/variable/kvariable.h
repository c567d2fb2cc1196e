#ifndef K_VARIABLE_H
#define K_VARIABLE_H
//------------------------------------------------------------------------------
/**
    @class kVariable
    One typed value tagged with the handle of a declared variable name (see
    kVariableServer). A variable keeps its type for life: every setter and
    getter asserts it. Strings and matrices are owned copies; objects are
    plain pointers that are not owned.

    Copying duplicates strings and matrices. Assigning a variable first frees
    what the target holds; an empty (Void) source leaves the target empty.
*/
#include "kernel/ktypes.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"

class kVariable
{
public:
    typedef int Handle;
    static constexpr Handle InvalidHandle = -1;

    enum Type
    {
        Void = 0,
        Int = 1,
        Float = 2,
        Float4 = 3,
        String = 4,
        Object = 5,
        Matrix = 6,
        Vector4 = 7,
    };

    /// Void, handle InvalidHandle.
    kVariable();
    /// A variable of a type with a zero value (an empty string).
    kVariable(Type type, Handle handle);
    kVariable(Handle handle, int val);
    kVariable(Handle handle, float val);
    /// A Vector4 variable.
    kVariable(Handle handle, const vector4& val);
    kVariable(Handle handle, const char* str);
    kVariable(Handle handle, void* obj);
    kVariable(Handle handle, const matrix44& val);
    kVariable(const kVariable& rhs);
    kVariable& operator=(const kVariable& rhs);
    ~kVariable();

    /// Frees an owned string or matrix; handle and type become invalid and Void.
    void Delete();
    /// Copies another variable into this empty one.
    void Copy(const kVariable& rhs);

    Type GetType() const;
    Handle GetHandle() const;
    void SetHandle(Handle h);

    //--- values (each asserts the variable's type) -----------------------------
    void SetInt(int val);
    int GetInt() const;
    void SetFloat(float val);
    float GetFloat() const;
    void SetFloat4(const vector4& val);
    const vector4& GetFloat4() const;
    void SetVector4(const vector4& val);
    const vector4& GetVector4() const;
    /// Stores a copy of the text (asserts a text).
    void SetString(const char* str);
    const char* GetString() const;
    void SetObj(void* obj);
    void* GetObj() const;
    void SetMatrix(const matrix44& val);
    const matrix44& GetMatrix() const;

private:
    Handle handle;
    Type type;
    union
    {
        int intVal;
        float floatVal;
        void* objectVal;
    };
    vector4 vectorVal;
    char* stringVal;
    matrix44* matrixVal;
};

//------------------------------------------------------------------------------
inline kVariable::Type kVariable::GetType() const
{
    return this->type;
}

inline kVariable::Handle kVariable::GetHandle() const
{
    return this->handle;
}

inline void kVariable::SetHandle(Handle h)
{
    this->handle = h;
}

inline void kVariable::SetInt(int val)
{
    k_assert(Int == this->type);
    this->intVal = val;
}

inline int kVariable::GetInt() const
{
    k_assert(Int == this->type);
    return this->intVal;
}

inline void kVariable::SetFloat(float val)
{
    k_assert(Float == this->type);
    this->floatVal = val;
}

inline float kVariable::GetFloat() const
{
    k_assert(Float == this->type);
    return this->floatVal;
}

inline void kVariable::SetFloat4(const vector4& val)
{
    k_assert(Float4 == this->type);
    this->vectorVal = val;
}

inline const vector4& kVariable::GetFloat4() const
{
    k_assert(Float4 == this->type);
    return this->vectorVal;
}

inline void kVariable::SetVector4(const vector4& val)
{
    k_assert(Vector4 == this->type);
    this->vectorVal = val;
}

inline const vector4& kVariable::GetVector4() const
{
    k_assert(Vector4 == this->type);
    return this->vectorVal;
}

inline const char* kVariable::GetString() const
{
    k_assert(String == this->type);
    return this->stringVal;
}

inline void kVariable::SetObj(void* obj)
{
    k_assert(Object == this->type);
    this->objectVal = obj;
}

inline void* kVariable::GetObj() const
{
    k_assert(Object == this->type);
    return this->objectVal;
}

inline const matrix44& kVariable::GetMatrix() const
{
    k_assert(Matrix == this->type);
    k_assert(this->matrixVal);
    return *this->matrixVal;
}

#endif
