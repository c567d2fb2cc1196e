/*
 * Shows the base splash text state and returns "Exit" from every frame, so it asks to exit on its
 * first frame.
 */
#include "game/application/rsshutdownhandler.h"

TOLL_IMPLEMENT_RTTI(Application::RsShutDownHandler, Application::SplashTextHandler)

namespace Application
{

RsShutDownHandler::RsShutDownHandler()
{
}

RsShutDownHandler::~RsShutDownHandler()
{
}

kString
RsShutDownHandler::OnFrame()
{
    return "Exit";
}

} // namespace Application
