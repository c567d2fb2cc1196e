/*
 * A tagged value holding an int, float, bool, object pointer, four floats, string, list of kArgs
 * or 4x4 matrix. Strings, lists and matrices own heap memory: Delete frees whichever one is held
 * and resets the type to Void. Copy duplicates by type, recursing into list elements, while object
 * pointers are copied as pointers. The setters shown assert that the arg is Void or already of
 * their type, so changing type needs Delete first. Copy does that itself when the types differ.
 */
#include "kernel/karg.h"

#include <cstring>

// Delegating to the default constructor sets the fields before Copy reads this->type.
kArg::kArg(const kArg& rhs) :
    kArg()
{
    this->Copy(rhs);
}

kArg::~kArg()
{
    this->Delete();
}

kArg& kArg::operator=(const kArg& rhs)
{
    if (this != &rhs) {
        this->Copy(rhs);
    }
    return *this;
}

void kArg::SetS(const char* str)
{
    k_assert((Void == this->type) || (String == this->type));
    // The old string is freed before replacing it, so repeated SetS calls do not leak.
    if ((String == this->type) && this->s) {
        kDeleteArray(this->s);
    }
    this->type = String;
    this->s = nullptr;
    // A null str leaves the type String with a null pointer.
    if (str) {
        const size_t len = strlen(str) + 1;
        // The length includes the terminator, so "ab" takes 3 bytes.
        this->s = kNewArray(char, len);
        memcpy(this->s, str, len);
    }
}

// The arg takes ownership of list and frees any list it held before.
void kArg::SetL(kArg* list, int count)
{
    k_assert((Void == this->type) || (List == this->type));
    k_assert(count >= 0);
    if ((List == this->type) && this->l) {
        kDeleteArray(this->l);
    }
    this->type = List;
    this->l = list;
    // A null list always gives length 0, whatever count says.
    this->listLen = list ? count : 0;
}

void kArg::SetF4(float x, float y, float z, float w)
{
    k_assert((Void == this->type) || (Float4 == this->type));
    this->type = Float4;
    this->f4[0] = x;
    this->f4[1] = y;
    this->f4[2] = z;
    this->f4[3] = w;
}

void kArg::SetF4(const vector4& v)
{
    this->SetF4(v.x, v.y, v.z, v.w);
}

void kArg::SetF4(const vector3& v)
{
    this->SetF4(v.x, v.y, v.z, 0.0f);
}

void kArg::SetM44(const float* m)
{
    k_assert(m);
    k_assert((Void == this->type) || (Matrix44 == this->type));
    this->type = Matrix44;
    // An existing matrix buffer is reused, so only the first SetM44 allocates.
    if (!this->m44) {
        this->m44 = kNewArray(float, 16);
    }
    memcpy(this->m44, m, 16 * sizeof(float));
}

kArg* kArg::GetL(int& outCount) const
{
    k_assert(List == this->type);
    outCount = this->listLen;
    return this->l;
}

vector4 kArg::GetF4() const
{
    k_assert(Float4 == this->type);
    return vector4(this->f4[0], this->f4[1], this->f4[2], this->f4[3]);
}

const float* kArg::GetM44() const
{
    k_assert(Matrix44 == this->type);
    k_assert(this->m44);
    return this->m44;
}

void kArg::Delete()
{
    switch (this->type) {
        case String:
            if (this->s) {
                kDeleteArray(this->s);
            }
            this->s = nullptr;
            break;
        case List:
            // Each element frees its own contents in its destructor.
            if (this->l) {
                kDeleteArray(this->l);
            }
            this->l = nullptr;
            this->listLen = 0;
            break;
        case Matrix44:
            k_assert(this->m44);
            break;
        default:
            break;
    }
    // The matrix buffer is freed whatever the type; the Matrix44 case above only checks that it
    // exists.
    if (this->m44) {
        kDeleteArray(this->m44);
        this->m44 = nullptr;
    }
    this->type = Void;
}

void kArg::Copy(const kArg& rhs)
{
    if (this == &rhs) {
        return;
    }
    // With equal types nothing is freed here: SetS and SetL free the old buffer themselves, and
    // SetM44 reuses it.
    if (rhs.type != this->type) {
        this->Delete();
    }
    switch (rhs.type) {
        case Void:
            break;
        case Int:
            this->i = rhs.i;
            break;
        case Float:
            this->f = rhs.f;
            break;
        case Bool:
            this->b = rhs.b;
            break;
        case Object:
            this->o = rhs.o;
            break;
        case Float4:
            memcpy(this->f4, rhs.f4, sizeof(this->f4));
            break;
        case String:
            this->SetS(rhs.s);
            break;
        case List: {
            kArg* list = nullptr;
            // A null or empty source list gives a null list, which SetL records with length 0.
            if (rhs.l && rhs.listLen > 0) {
                list = kNewArray(kArg, rhs.listLen);
                for (int n = 0; n < rhs.listLen; n++) {
                    list[n].Copy(rhs.l[n]);
                }
            }
            this->SetL(list, rhs.listLen);
            break;
        }
        case Matrix44:
            k_assert(rhs.m44);
            this->SetM44(rhs.m44);
            break;
    }
    this->type = rhs.type;
}
