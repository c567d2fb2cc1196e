/*
 * Loads the application's start level once the fade-in is over. When the servers have none, it
 * first makes an empty physics level and a graphics level with a cell tree. Then the loader server
 * loads the start level, and the application time is updated after the load.
 */
#include "application/loadlevelhandler.h"
#include "application/app.h"
#include "graphics/celltreebuilder.h"
#include "graphics/level.h"
#include "graphics/server.h"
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
    // A level that is already set is kept; a new one is made only when the server has none.
    if (!physics->GetLevel()) {
        physics->SetLevel(kNew(Physics::Level));
    }
    Graphics::Server* graphics = Graphics::Server::Instance();
    if (!graphics->GetLevel()) {
        Ptr<Graphics::Level> level(kNew(Graphics::Level));
        Graphics::CellTreeBuilder builder;
        // The cell tree is built over the bbox3 made from these two vectors, to LevelTreeDepth
        // levels.
        builder.BuildCellTree(level, LevelTreeDepth, bbox3(vector3(0.0f, 0.0f, 0.0f), vector3(400.0f, 100.0f, 400.0f)));
        graphics->SetLevel(level);
    }
    Game::Level* level = Loader::Server::Instance()->LoadLevel(this->application->GetStartLevel());
    k_assert(level);
    this->application->UpdateTime();
}

} // namespace Application
