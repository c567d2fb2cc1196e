#ifndef K_ARG_H
#define K_ARG_H
//------------------------------------------------------------------------------
/**
    @class kArg
    One typed value of a script command. Strings, lists and matrices are
    owned by the argument and copied deeply; objects are plain pointers (no
    reference is taken). A setter accepts a Void argument or one of its own
    type; a getter asserts its type.
*/
#include "kernel/ktypes.h"
#include "mathlib/vector4.h"

class kRoot;

class kArg
{
public:
    enum Type
    {
        Void = 0,
        Int = 1,
        Float = 2,
        String = 3,
        Bool = 4,
        Object = 5,
        List = 6,
        Float4 = 7,
        Matrix44 = 8,
    };

    kArg();
    /// Deep copy.
    kArg(const kArg& rhs);
    ~kArg();
    /// Deep copy.
    kArg& operator=(const kArg& rhs);

    Type GetType() const;

    //--- setters --------------------------------------------------------------
    void SetI(int i);
    void SetF(float f);
    void SetB(bool b);
    /// No reference is taken.
    void SetO(kRoot* o);
    /// Stores a heap copy; null stays null.
    void SetS(const char* s);
    /// Takes ownership of a kNewArray'd array of count arguments.
    void SetL(kArg* list, int count);
    void SetF4(float x, float y, float z, float w);
    void SetF4(const vector4& v);
    /// The fourth component becomes 0.
    void SetF4(const vector3& v);
    /// Copies 16 floats, row by row, into the argument's own block.
    void SetM44(const float* m);

    //--- getters --------------------------------------------------------------
    int GetI() const;
    float GetF() const;
    bool GetB() const;
    kRoot* GetO() const;
    /// May be null.
    const char* GetS() const;
    /// The list's elements (null for an empty list).
    kArg* GetL(int& outCount) const;
    vector4 GetF4() const;
    /// The 16 floats, row by row.
    const float* GetM44() const;

    //--- copying --------------------------------------------------------------
    /// Frees what the argument owns and makes it Void.
    void Delete();
    /// Deep copy of rhs; the type becomes rhs's type.
    void Copy(const kArg& rhs);

private:
    Type type;
    union
    {
        int i;
        float f;
        char* s;
        bool b;
        kRoot* o;
        kArg* l;
        float f4[4];
    };
    float* m44;
    int listLen;
};

//------------------------------------------------------------------------------
inline kArg::kArg() :
    type(Void),
    m44(nullptr),
    listLen(0)
{
    this->f4[0] = this->f4[1] = this->f4[2] = this->f4[3] = 0.0f;
}

inline kArg::Type kArg::GetType() const
{
    return this->type;
}

inline void kArg::SetI(int val)
{
    k_assert((Void == this->type) || (Int == this->type));
    this->type = Int;
    this->i = val;
}

inline void kArg::SetF(float val)
{
    k_assert((Void == this->type) || (Float == this->type));
    this->type = Float;
    this->f = val;
}

inline void kArg::SetB(bool val)
{
    k_assert((Void == this->type) || (Bool == this->type));
    this->type = Bool;
    this->b = val;
}

inline void kArg::SetO(kRoot* val)
{
    k_assert((Void == this->type) || (Object == this->type));
    this->type = Object;
    this->o = val;
}

inline int kArg::GetI() const
{
    k_assert(Int == this->type);
    return this->i;
}

inline float kArg::GetF() const
{
    k_assert(Float == this->type);
    return this->f;
}

inline bool kArg::GetB() const
{
    k_assert(Bool == this->type);
    return this->b;
}

inline kRoot* kArg::GetO() const
{
    k_assert(Object == this->type);
    return this->o;
}

inline const char* kArg::GetS() const
{
    k_assert(String == this->type);
    return this->s;
}

#endif
