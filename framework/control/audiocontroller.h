#ifndef TOLL_CONTROL_AUDIOCONTROLLER_H
#define TOLL_CONTROL_AUDIOCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::AudioController
    Keeps the entity's audio entity, when it has one, at the entity's
    transform and velocity; a playing sound follows at once.
*/
#include "control/controller.h"

namespace Control
{

class AudioController : public Controller
{
public:
    TOLL_DECLARE_RTTI

    AudioController();
    virtual ~AudioController();

    void OnFrame() override;
};

} // namespace Control

#endif
