/*
 * Keeps a growable array of variables, found by handle through a linear search. AddVariable
 * replaces a variable with the same handle by assignment, while AppendVariable adds without
 * checking. When handles are duplicated, lookups return the first match.
 */
#include "variable/kvariablecontext.h"

kVariableContext::kVariableContext() :
    varArray(4, 4)
{
}

kVariableContext::kVariableContext(int initialSize, int growSize) :
    varArray(initialSize, growSize)
{
}

void kVariableContext::AppendVariable(const kVariable& var)
{
    this->varArray.Append(var);
}

void kVariableContext::AddVariable(const kVariable& var)
{
    // The assignment below also copies the handle, which is the same one it was found by.
    kVariable* existing = this->GetVariable(var.GetHandle());
    if (existing) {
        *existing = var;
    } else {
        this->varArray.Append(var);
    }
}

int kVariableContext::FindIndex(kVariable::Handle handle) const
{
    const int num = this->varArray.Size();
    for (int i = 0; i < num; i++) {
        if (this->varArray[i].GetHandle() == handle) {
            return i;
        }
    }
    return -1;
}

kVariable* kVariableContext::GetVariable(kVariable::Handle handle)
{
    const int i = this->FindIndex(handle);
    // Returns a pointer into the array, or null when no variable has the handle.
    return i < 0 ? nullptr : &this->varArray[i];
}

const kVariable* kVariableContext::GetVariable(kVariable::Handle handle) const
{
    const int i = this->FindIndex(handle);
    return i < 0 ? nullptr : &this->varArray[i];
}

void kVariableContext::Clear()
{
    this->varArray.Clear();
}
