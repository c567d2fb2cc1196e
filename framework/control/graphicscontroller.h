#ifndef TOLL_CONTROL_GRAPHICSCONTROLLER_H
#define TOLL_CONTROL_GRAPHICSCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::GraphicsController
    Keeps the entity's graphics where the entity is: the physics bodies'
    transforms go to their graphics entities when the physics entity has
    graphics per body, else the first graphics entity takes the entity's
    transform.
*/
#include "control/controller.h"

namespace Control
{

class GraphicsController : public Controller
{
public:
    TOLL_DECLARE_RTTI

    GraphicsController();
    virtual ~GraphicsController();

    /// UpdateTransforms, then the queued messages are dropped.
    void OnFrame() override;
    virtual void UpdateTransforms();
};

} // namespace Control

#endif
