/*
 * Holds one typed value of a script variable together with the handle that names it. Strings and
 * matrices live on the heap and are owned. Delete frees whichever of the two pointers is set,
 * whatever the type, and resets handle, type and int value. Copy asserts both pointers are null
 * and deep-copies them, so assignment runs Delete before Copy. The string and matrix setters
 * replace or reuse the owned storage.
 */
#include "variable/kvariable.h"

kVariable::kVariable() :
    handle(InvalidHandle),
    type(Void),
    intVal(0),
    stringVal(nullptr),
    matrixVal(nullptr)
{
}

kVariable::kVariable(Type t, Handle h) :
    handle(h),
    type(t),
    intVal(0),
    stringVal(nullptr),
    matrixVal(nullptr)
{
    // Gives each type a usable default: a string starts as an owned empty string and a matrix as a
    // default heap matrix.
    switch (t) {
        case Float:
            this->floatVal = 0.0f;
            break;
        case Object:
            this->objectVal = nullptr;
            break;
        case String:
            this->stringVal = kStrDup("");
            break;
        case Matrix:
            this->matrixVal = kNew(matrix44);
            break;
        default:
            break;
    }
}

kVariable::kVariable(Handle h, int val) :
    handle(h),
    type(Int),
    intVal(val),
    stringVal(nullptr),
    matrixVal(nullptr)
{
}

kVariable::kVariable(Handle h, float val) :
    handle(h),
    type(Float),
    floatVal(val),
    stringVal(nullptr),
    matrixVal(nullptr)
{
}

kVariable::kVariable(Handle h, const vector4& val) :
    handle(h),
    type(Vector4),
    intVal(0),
    vectorVal(val),
    stringVal(nullptr),
    matrixVal(nullptr)
{
}

kVariable::kVariable(Handle h, const char* str) :
    handle(h),
    type(String),
    intVal(0),
    stringVal(nullptr),
    matrixVal(nullptr)
{
    this->SetString(str);
}

kVariable::kVariable(Handle h, void* obj) :
    handle(h),
    type(Object),
    objectVal(obj),
    stringVal(nullptr),
    matrixVal(nullptr)
{
}

kVariable::kVariable(Handle h, const matrix44& val) :
    handle(h),
    type(Matrix),
    intVal(0),
    stringVal(nullptr),
    matrixVal(nullptr)
{
    // The matrix is copied onto the heap, and the variable owns it until Delete.
    this->matrixVal = kNew(matrix44(val));
}

kVariable::kVariable(const kVariable& rhs) :
    handle(InvalidHandle),
    type(Void),
    intVal(0),
    stringVal(nullptr),
    matrixVal(nullptr)
{
    // An empty source leaves the Void, invalid-handle state that the initializers set.
    if (Void != rhs.type) {
        this->Copy(rhs);
    }
}

kVariable& kVariable::operator=(const kVariable& rhs)
{
    if (this != &rhs) {
        this->Delete();
        // Arrays reset their free slots by assigning empty variables.
        if (Void != rhs.type) {
            this->Copy(rhs);
        }
    }
    return *this;
}

kVariable::~kVariable()
{
    this->Delete();
}

void kVariable::Delete()
{
    // Frees by pointer, not by type, so an owned buffer is released whatever type is recorded.
    if (this->stringVal) {
        kDeleteArray(this->stringVal);
        this->stringVal = nullptr;
    }
    if (this->matrixVal) {
        kDelete(this->matrixVal);
        this->matrixVal = nullptr;
    }
    this->handle = InvalidHandle;
    this->type = Void;
    this->intVal = 0;
}

void kVariable::Copy(const kVariable& rhs)
{
    k_assert(0 == this->stringVal);
    k_assert(0 == this->matrixVal);
    // The handle is copied along with the value, so a copy names the same variable.
    this->handle = rhs.handle;
    this->type = rhs.type;
    switch (rhs.type) {
        case Int:
            this->intVal = rhs.intVal;
            break;
        case Float:
            this->floatVal = rhs.floatVal;
            break;
        case Float4:
        case Vector4:
            this->vectorVal = rhs.vectorVal;
            break;
        case String:
            // A null source string stays null rather than becoming an empty copy.
            this->stringVal = rhs.stringVal ? kStrDup(rhs.stringVal) : nullptr;
            break;
        case Object:
            this->objectVal = rhs.objectVal;
            break;
        case Matrix:
            this->matrixVal = kNew(matrix44(*rhs.matrixVal));
            break;
        default:
            k_assert(false);
            break;
    }
}

void kVariable::SetString(const char* str)
{
    k_assert(String == this->type);
    k_assert(str);
    // The copy is made before freeing, so str may point at this variable's own text.
    char* copy = kStrDup(str);
    if (this->stringVal) {
        kDeleteArray(this->stringVal);
    }
    this->stringVal = copy;
}

void kVariable::SetMatrix(const matrix44& val)
{
    k_assert(Matrix == this->type);
    // An existing matrix is overwritten in place; a new one is allocated only when none exists.
    if (this->matrixVal) {
        *this->matrixVal = val;
    } else {
        this->matrixVal = kNew(matrix44(val));
    }
}
