/*
 * Keyed animation of a shader parameter, templated over the key value type. Script commands add,
 * count and read keys; each concrete class supplies its own command prototypes because the
 * argument list depends on the value type. SaveCmds writes the base parameter first and then
 * replays every key as an ADDK command. Animate samples the key array at the channel time and
 * passes the value to the node through SetValue. The template bodies live in this file, so only
 * the float, int and vector4 forms instantiated at the end can be linked.
 */
#include "scene/kshaderkeyanimator.h"
#include "kanimkeycmds.h"
#include "kernel/kclass.h"

namespace
{

template<class TYPE>
kShaderKeyAnimator<TYPE>* Self(kRoot* obj)
{
    return static_cast<kShaderKeyAnimator<TYPE>*>(obj);
}

template<class TYPE>
void n_addkey(kRoot* obj, kCmd* cmd)
{
    // Time is read first, so a script lists the time and then the value components that
    // kAnimKeyCmds::Read takes from the rest of the arguments.
    const float time = cmd->In()->GetF();
    TYPE value;
    kAnimKeyCmds::Read(cmd, value);
    Self<TYPE>(obj)->AddKey(time, value);
}

template<class TYPE>
void n_getnumkeys(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self<TYPE>(obj)->GetNumKeys());
}

template<class TYPE>
void n_getkeyat(kRoot* obj, kCmd* cmd)
{
    // The index must be in 0..GetNumKeys()-1, because it goes straight to the key array.
    kAnimKeyCmds::WriteKey(cmd, Self<TYPE>(obj)->GetKeyAt(cmd->In()->GetI()));
}

} // namespace

template<class TYPE>
void kShaderKeyAnimator<TYPE>::InitKeyCmds(kClass* cl, const char* addKeyProto,
                                           const char* getKeyAtProto)
{
    cl->BeginCmds();
    cl->AddCmd(addKeyProto, K_FOURCC('A', 'D', 'D', 'K'), n_addkey<TYPE>);
    cl->AddCmd("i_getnumkeys_v", K_FOURCC('G', 'N', 'K', 'S'), n_getnumkeys<TYPE>);
    cl->AddCmd(getKeyAtProto, K_FOURCC('G', 'K', 'A', 'T'), n_getkeyat<TYPE>);
    cl->EndCmds();
}

template<class TYPE>
kShaderKeyAnimator<TYPE>::kShaderKeyAnimator() :
    keyArray(4)
{
}

template<class TYPE>
bool kShaderKeyAnimator<TYPE>::SaveCmds(kPersistServer* ps)
{
    if (!kShaderAnimator::SaveCmds(ps)) {
        return false;
    }
    // Each key is written as an ADDK command, which n_addkey replays through AddKey in the saved
    // order.
    kAnimKeyCmds::SaveKeys(ps, this, K_FOURCC('A', 'D', 'D', 'K'), this->keyArray);
    return true;
}

template<class TYPE>
void kShaderKeyAnimator<TYPE>::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    const float time = this->GetChannelTime(renderContext);
    float sampledTime = 0.0f;
    TYPE value = TYPE();
    // When Sample returns false, SetValue is not called and the node keeps whatever value it had
    // before. The default-constructed value is never applied.
    if (this->keyArray.Sample(time, this->loopType, sampledTime, value)) {
        this->SetValue(sceneNode, value);
    }
}

template<class TYPE>
void kShaderKeyAnimator<TYPE>::AddKey(float time, const TYPE& value)
{
    // Keys are appended in call order, with no sorting and no duplicate check here.
    this->keyArray.Append(kAnimKey<TYPE>(time, value));
}

template<class TYPE>
int kShaderKeyAnimator<TYPE>::GetNumKeys() const
{
    return this->keyArray.Size();
}

template<class TYPE>
const kAnimKey<TYPE>& kShaderKeyAnimator<TYPE>::GetKeyAt(int index) const
{
    return this->keyArray[index];
}

// These instantiations are the only key types whose code this file emits.
template class kShaderKeyAnimator<float>;
template class kShaderKeyAnimator<int>;
template class kShaderKeyAnimator<vector4>;
