#ifndef K_VARIANT_H
#define K_VARIANT_H
//------------------------------------------------------------------------------
/**
    @class kVariant
    A typed value: void, int, float, bool, vector3, vector4 or string. A
    string value is the variant's own heap copy. Reading a value of another
    type asserts; copying deep-copies the string.
*/
#include "kernel/ktypes.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"

class kVariant
{
public:
    enum Type
    {
        Void = 0,
        Int = 1,
        Float = 2,
        Bool = 3,
        Vector3 = 4,
        Vector4 = 5,
        String = 6,
    };

    kVariant();
    kVariant(const kVariant& rhs);
    kVariant& operator=(const kVariant& rhs);
    ~kVariant();

    Type GetType() const;

    void SetInt(int val);
    void SetFloat(float val);
    void SetBool(bool val);
    void SetVector3(const vector3& val);
    void SetVector4(const vector4& val);
    /// Stores a copy of the text.
    void SetString(const char* val);

    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const;
    vector3 GetVector3() const;
    vector4 GetVector4() const;
    const char* GetString() const;

    /// Frees a string value; the variant is void afterwards.
    void Delete();
    /// Takes type and value of other; this variant must be void.
    void Copy(const kVariant& other);

    /// The type of a name ("void", "int", "float", "bool", "vector3",
    /// "vector4", "string"); any other name is a fatal error.
    static Type StringToType(const char* str);

private:
    Type type;
    union
    {
        int i;
        float f;
        bool b;
        float v[4];
        char* str;
    };
};

//------------------------------------------------------------------------------
inline kVariant::Type
kVariant::GetType() const
{
    return this->type;
}

#endif
