/*
 * Holds one value of a tagged set of types (void, int, float, bool, three- and four-float vectors,
 * or an owned string), with the type field saying which member is live. Every setter calls Delete
 * first, which frees an owned string and falls back to Void. Copy requires a Void target, so the
 * copy constructor and assignment both reach Void before Copy runs. Both vector types share one
 * four-float store, and strings are heap copies made by CopyText. StringToType maps a type name
 * back to the enum by its position in TypeNames.
 */
#include "util/kvariant.h"

#include <cstring>

namespace
{

// StringToType indexes this table by type value, so the entries must follow the enum order from
// Void to String.
const char* const TypeNames[] = { "void", "int", "float", "bool", "vector3", "vector4", "string" };

char* CopyText(const char* text)
{
    // The terminator is counted: "abc" gives len 4, so the copy is terminated too.
    const size_t len = strlen(text) + 1;
    char* copy = kNewArray(char, len);
    memcpy(copy, text, len);
    return copy;
}

} // namespace

//------------------------------------------------------------------------------
kVariant::kVariant() :
    type(Void),
    v{ 0.0f, 0.0f, 0.0f, 0.0f }
{
}

kVariant::kVariant(const kVariant& rhs) :
    type(Void),
    v{ 0.0f, 0.0f, 0.0f, 0.0f }
{
    // Copy asserts a Void target, which the initializer list has just set up.
    this->Copy(rhs);
}

kVariant&
kVariant::operator=(const kVariant& rhs)
{
    // Clearing first would free the very string that is to be copied.
    if (this != &rhs) {
        this->Delete();
        this->Copy(rhs);
    }
    return *this;
}

kVariant::~kVariant()
{
    this->Delete();
}

//------------------------------------------------------------------------------
void
kVariant::Delete()
{
    if (String == this->type) {
        k_assert(this->str);
        kDeleteArray(this->str);
        this->str = 0;
    }
    // Runs for every type, so afterwards the variant is Void and Copy or a setter may follow.
    this->type = Void;
}

void
kVariant::Copy(const kVariant& other)
{
    // Only the source's live member is copied, and the type is taken last. A string is duplicated,
    // so each variant owns its own text.
    k_assert(Void == this->type);
    switch (other.type) {
        case Void:
            break;
        case Int:
            this->i = other.i;
            break;
        case Float:
            this->f = other.f;
            break;
        case Bool:
            this->b = other.b;
            break;
        case Vector3:
        case Vector4:
            // Both vector types copy all four floats; a Vector3 carries 0 in the last one.
            memcpy(this->v, other.v, sizeof(this->v));
            break;
        case String:
            this->str = CopyText(other.str);
            break;
        default:
            kError("kVariant::Copy(): invalid type!");
    }
    this->type = other.type;
}

//------------------------------------------------------------------------------
void
kVariant::SetInt(int val)
{
    this->Delete();
    this->type = Int;
    this->i = val;
}

void
kVariant::SetFloat(float val)
{
    this->Delete();
    this->type = Float;
    this->f = val;
}

void
kVariant::SetBool(bool val)
{
    this->Delete();
    this->type = Bool;
    this->b = val;
}

void
kVariant::SetVector3(const vector3& val)
{
    this->Delete();
    this->type = Vector3;
    this->v[0] = val.x;
    this->v[1] = val.y;
    this->v[2] = val.z;
    // The unused fourth float is zeroed so a copied Vector3 carries no stale value.
    this->v[3] = 0.0f;
}

void
kVariant::SetVector4(const vector4& val)
{
    this->Delete();
    this->type = Vector4;
    this->v[0] = val.x;
    this->v[1] = val.y;
    this->v[2] = val.z;
    this->v[3] = val.w;
}

void
kVariant::SetString(const char* val)
{
    k_assert(val);
    // Copy before freeing: val may be this variant's own text.
    char* copy = CopyText(val);
    this->Delete();
    this->type = String;
    this->str = copy;
}

//------------------------------------------------------------------------------
int
kVariant::GetInt() const
{
    // Each getter asserts the stored type; no conversion between types is ever made.
    k_assert(Int == this->type);
    return this->i;
}

float
kVariant::GetFloat() const
{
    k_assert(Float == this->type);
    return this->f;
}

bool
kVariant::GetBool() const
{
    k_assert(Bool == this->type);
    return this->b;
}

vector3
kVariant::GetVector3() const
{
    k_assert(Vector3 == this->type);
    return vector3(this->v[0], this->v[1], this->v[2]);
}

vector4
kVariant::GetVector4() const
{
    k_assert(Vector4 == this->type);
    return vector4(this->v[0], this->v[1], this->v[2], this->v[3]);
}

const char*
kVariant::GetString() const
{
    k_assert(String == this->type);
    return this->str;
}

//------------------------------------------------------------------------------
kVariant::Type
kVariant::StringToType(const char* str)
{
    k_assert(str);
    // Linear search: "float" matches index 2 and comes back as Type(2).
    for (int t = Void; t <= String; t++) {
        if (0 == strcmp(str, TypeNames[t])) {
            return Type(t);
        }
    }
    kError("kVariant::StringToType(): invalid type string '%s'!", str);
}
