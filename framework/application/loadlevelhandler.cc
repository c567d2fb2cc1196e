#include "application/loadlevelhandler.h"
#include "application/app.h"
#include "loader/server.h"
#include "physics/level.h"
#include "physics/server.h"

TOLL_IMPLEMENT_RTTI(Application::LoadLevelHandler, Application::FadeInOutHandler)

namespace Application
{

//------------------------------------------------------------------------------
void
LoadLevelHandler::OnFadeInDone()
{
    Physics::Server* physics = Physics::Server::Instance();
    if (!physics->GetLevel()) {
        physics->SetLevel(kNew(Physics::Level));
    }
    Game::Level* level = Loader::Server::Instance()->LoadLevel(this->application->GetStartLevel());
    k_assert(level);
    this->application->UpdateTime();
}

} // namespace Application
