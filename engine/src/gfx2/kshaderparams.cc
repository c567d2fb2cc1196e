/*
 * Keeps the shader parameters that have been set as parameter/argument pairs in the order each was
 * first set, plus a lookup table from each parameter to its slot in that array, or -1 while unset.
 * SetArg overwrites an existing slot or appends a new one, and the index-based getters walk the
 * pairs in that first-set order. Clear empties both together so they stay in step.
 */
#include "gfx2/kshaderparams.h"

kShaderParams::kShaderParams() :
    paramArray(0, 8)
{
    // Every parameter starts unset, so IsParameterValid is false until SetArg is called for it.
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        this->paramIndex[i] = -1;
    }
}

void kShaderParams::SetArg(kShaderState::Param p, const kShaderArg& arg)
{
    k_assert(p >= 0 && p < kShaderState::NumParameters);
    const int index = this->paramIndex[p];
    // A parameter that was already set keeps its slot, so setting it twice makes no duplicate
    // pair.
    if (index >= 0) {
        this->paramArray[index].arg = arg;
        return;
    }
    ParamAndArg entry;
    entry.param = p;
    entry.arg = arg;
    // Append returns the new pair's index, recorded so later calls for p find and overwrite this
    // slot.
    this->paramIndex[p] = static_cast<signed char>(this->paramArray.Append(entry));
}

const kShaderArg& kShaderParams::GetArg(kShaderState::Param p) const
{
    k_assert(p >= 0 && p < kShaderState::NumParameters);
    const int index = this->paramIndex[p];
    // GetArg requires p to have been set; IsParameterValid tells beforehand.
    k_assert(index >= 0);
    return this->paramArray[index].arg;
}

bool kShaderParams::IsParameterValid(kShaderState::Param p) const
{
    k_assert(p >= 0 && p < kShaderState::NumParameters);
    return this->paramIndex[p] >= 0;
}

int kShaderParams::GetNumValidParams() const
{
    return this->paramArray.Size();
}

kShaderState::Param kShaderParams::GetParamByIndex(int index) const
{
    k_assert(index >= 0 && index < this->paramArray.Size());
    return this->paramArray[index].param;
}

const kShaderArg& kShaderParams::GetArgByIndex(int index) const
{
    k_assert(index >= 0 && index < this->paramArray.Size());
    return this->paramArray[index].arg;
}

void kShaderParams::Clear()
{
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        this->paramIndex[i] = -1;
    }
    this->paramArray.Clear();
}
