#ifndef K_VARIABLECONTEXT_H
#define K_VARIABLECONTEXT_H
//------------------------------------------------------------------------------
/**
    @class kVariableContext
    A small set of variables searched linearly by handle. Render contexts
    keep one each; the variable server keeps the global one.
*/
#include "variable/kvariable.h"
#include "util/karray.h"

class kVariableContext
{
public:
    kVariableContext();
    kVariableContext(int initialSize, int growSize);

    /// Appends a copy of a variable.
    void AppendVariable(const kVariable& var);
    /// Overwrites the first variable with the same handle, else appends a copy.
    void AddVariable(const kVariable& var);
    /// The first variable with a handle, or null.
    kVariable* GetVariable(kVariable::Handle handle);
    const kVariable* GetVariable(kVariable::Handle handle) const;
    int GetNumVariables() const;
    kVariable& GetVariableAt(int index);
    /// Removes every variable.
    void Clear();

private:
    /// Index of the first variable with a handle, or -1.
    int FindIndex(kVariable::Handle handle) const;

    kArray<kVariable> varArray;
};

//------------------------------------------------------------------------------
inline int kVariableContext::GetNumVariables() const
{
    return this->varArray.Size();
}

inline kVariable& kVariableContext::GetVariableAt(int index)
{
    return this->varArray[index];
}

#endif
