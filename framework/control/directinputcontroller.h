#ifndef TOLL_CONTROL_DIRECTINPUTCONTROLLER_H
#define TOLL_CONTROL_DIRECTINPUTCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::DirectInputController
    Flies its entity like a free camera: the move messages push it along
    its own x and z axes at 5 units per second (twice that with Shift), the
    viewer messages turn it about the world's y axis and its own x axis,
    and the focus-cycle message hands the focus on (Ctrl: to the next
    camera). Rotation and translation can be switched off one by one.
*/
#include "control/inputcontroller.h"

namespace Control
{

class DirectInputController : public InputController
{
public:
    TOLL_DECLARE_RTTI

    DirectInputController();
    virtual ~DirectInputController();

    void OnFrame() override;

    void SetRotationEnabled(bool b);
    bool GetRotationEnabled() const;
    void SetTranslationEnabled(bool b);
    bool GetTranslationEnabled() const;

private:
    bool rotationEnabled;
    bool translationEnabled;
};

//------------------------------------------------------------------------------
inline void
DirectInputController::SetRotationEnabled(bool b)
{
    this->rotationEnabled = b;
}

inline bool
DirectInputController::GetRotationEnabled() const
{
    return this->rotationEnabled;
}

inline void
DirectInputController::SetTranslationEnabled(bool b)
{
    this->translationEnabled = b;
}

inline bool
DirectInputController::GetTranslationEnabled() const
{
    return this->translationEnabled;
}

} // namespace Control

#endif
