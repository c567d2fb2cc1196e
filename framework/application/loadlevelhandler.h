#ifndef TOLL_APPLICATION_LOADLEVELHANDLER_H
#define TOLL_APPLICATION_LOADLEVELHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::LoadLevelHandler
    The fade state that loads the application's start level once its
    picture has faded in. The level gets a physics level and a graphics
    level (a small cell tree) when there are none; the loading time counts as one (clamped) frame of the application
    clock.
*/
#include "application/fadeinouthandler.h"

namespace Application
{

class LoadLevelHandler : public FadeInOutHandler
{
public:
    TOLL_DECLARE_RTTI

    /// Loads the start level; a level file that does not load is fatal.
    void OnFadeInDone() override;

    /// Depth of the cell tree of a graphics level made here.
    static const int LevelTreeDepth = 5;
};

} // namespace Application

#endif
