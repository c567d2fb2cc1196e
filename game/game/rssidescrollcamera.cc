/*
 * Reads the camera's stop depth from the "StopCameraPosZ" attribute of its database entity when
 * attached. In the first level it also moves an existing player to the camera's height, 30 units
 * behind it in z, keeping the player's x and rotation.
 */
#include "game/game/rssidescrollcamera.h"
#include "application/app.h"
#include "db/entity.h"
#include "game/scplayerentity.h"
#include "game/scserver.h"

TOLL_IMPLEMENT_RTTI(Game::RsSidescrollCamera, Game::ScSidescrollCamera)

namespace Game
{

const char* const RsSidescrollCamera::FirstLevelName = "levels:scrollevel1.xml";

//------------------------------------------------------------------------------
RsSidescrollCamera::RsSidescrollCamera() :
    stopPosition(0.0f)
{
}

//------------------------------------------------------------------------------
RsSidescrollCamera::~RsSidescrollCamera()
{
}

//------------------------------------------------------------------------------
void
RsSidescrollCamera::OnAttachToLevel(Level* l)
{
    ScSidescrollCamera::OnAttachToLevel(l);
    this->stopPosition = this->GetDbEntity()->GetAttr("StopCameraPosZ").GetFloat();
    ScServer* server = ScServer::Instance();
    // The start level name must match FirstLevelName exactly, and a player must already exist;
    // otherwise only the stop position is read.
    if (Application::App::Instance()->GetStartLevel() == FirstLevelName && server->HasPlayer()) {
        ScPlayerEntity* player = server->GetPlayer();
        const vector3 camera = this->GetTransform().GetTranslation();
        matrix44 m = player->GetTransform();
        vector3 position = m.GetTranslation();
        position.y = camera.y;
        // The player lands at a fixed z offset from the camera: a camera at z 100 puts the player
        // at z 70.
        position.z = camera.z - 30.0f;
        m.SetTranslation(position);
        player->SetTransform(m);
    }
}

} // namespace Game
