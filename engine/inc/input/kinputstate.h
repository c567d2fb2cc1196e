#ifndef K_INPUTSTATE_H
#define K_INPUTSTATE_H
//------------------------------------------------------------------------------
/**
    @class kInputState
    A named input state: a button flag and a slider value that the mappings
    bound to it feed every frame. The state lives while at least one mapping
    is bound (the count of bound mappings is kept here); its mirror object
    under "/sys/share/input/states" stays after it.
*/
#include "kernel/ktypes.h"
#include "util/khashnode.h"

class kInputState : public kHashNode
{
public:
    explicit kInputState(const char* name);

    /// Number of mappings bound to the state.
    void AddRef();
    /// Decrements the count (asserts it was above 0); the new count.
    int RemRef();
    int GetRefCount() const;

    void SetButton(bool b);
    /// True in a frame in which a bound mapping is active.
    bool GetButton() const;
    void SetSlider(float f);
    /// 0 to 1.
    float GetSlider() const;
    /// Adds to the slider, then clamps it to 0 to 1.
    void AddSliderValue(float value);

private:
    int refCount;
    bool button;
    float slider;
};

//------------------------------------------------------------------------------
inline kInputState::kInputState(const char* name) :
    kHashNode(name),
    refCount(0),
    button(false),
    slider(0.0f)
{
}

inline void kInputState::AddRef()
{
    this->refCount++;
}

inline int kInputState::RemRef()
{
    k_assert(this->refCount > 0);
    return --this->refCount;
}

inline int kInputState::GetRefCount() const
{
    return this->refCount;
}

inline void kInputState::SetButton(bool b)
{
    this->button = b;
}

inline bool kInputState::GetButton() const
{
    return this->button;
}

inline void kInputState::SetSlider(float f)
{
    this->slider = f;
}

inline float kInputState::GetSlider() const
{
    return this->slider;
}

inline void kInputState::AddSliderValue(float value)
{
    this->slider += value;
    if (this->slider > 1.0f) {
        this->slider = 1.0f;
    } else if (this->slider < 0.0f) {
        this->slider = 0.0f;
    }
}

#endif
