#ifndef RS_APPLICATION_RSSHUTDOWNHANDLER_H
#define RS_APPLICATION_RSSHUTDOWNHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsShutDownHandler
    The last state: the framework's splash text, then "Exit" at once.
*/
#include "application/splashtexthandler.h"

namespace Application
{

class RsShutDownHandler : public SplashTextHandler
{
public:
    TOLL_DECLARE_RTTI

    RsShutDownHandler();
    ~RsShutDownHandler() override;

    /// "Exit".
    kString OnFrame() override;
};

} // namespace Application

#endif
