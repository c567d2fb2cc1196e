/*
 * Gives a thunder cloud its four frame models, chosen from the row id of its database location,
 * and its flash cycle. Each frame after the actor step, OnMoveAfter tests whether the cloud is on
 * screen and drives UpdateFlash. UpdateFlash waits a random number of on-screen frames, then steps
 * through frames 1 to 3 with sounds and returns to frame 0. ShowFrame swaps the model of the
 * single graphics entity. A cloud that has been on screen and then leaves it is marked for
 * removal.
 */
#include "game/game/rsthundercloud.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"

#include <cstdlib>
#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::RsThunderCloud, Game::ScNpcEntity)

namespace Game
{

//------------------------------------------------------------------------------
RsThunderCloud::RsThunderCloud() :
    flashing(false),
    currentFrame(0),
    frameCounter(0),
    randomTarget(NoTarget),
    screenMargin(0.0f)
{
}

//------------------------------------------------------------------------------
RsThunderCloud::~RsThunderCloud()
{
}

//------------------------------------------------------------------------------
/**
    "Gewitterwolke1_" to "Gewitterwolke5_" start the rows of the clouds a
    to e.
*/
bool
RsThunderCloud::GetFrameNames(const kString& rowId, kString outNames[NumFrames])
{
    // Only rows named with this prefix, a digit from 1 to 5 and an underscore get frame names; any
    // other row leaves outNames untouched.
    static const char prefix[] = "Gewitterwolke";
    const int prefixLength = int(sizeof(prefix)) - 1;
    const char* row = rowId.Get();
    if (0 != strncmp(row, prefix, prefixLength) || row[prefixLength] < '1' || row[prefixLength] > '5' ||
        row[prefixLength + 1] != '_') {
        return false;
    }
    // The digit picks the letter. For example, "Gewitterwolke3_x" gives 'c' and the names
    // "characters/cloud_thunder_c_01_" to "characters/cloud_thunder_c_04_".
    const char letter = char('a' + (row[prefixLength] - '1'));
    for (int n = 0; n < NumFrames; n++) {
        outNames[n].Format("characters/cloud_thunder_%c_0%d_", letter, n + 1);
    }
    return true;
}

//------------------------------------------------------------------------------
void
RsThunderCloud::OnAttachToLevel(Level* l)
{
    // The result is ignored: for rows of no cloud the names stay empty, and ShowFrame then changes
    // no model.
    GetFrameNames(Db::Locator(this->GetDbLocation()).GetRowId(), this->frameNames);
    RsNpcEntity::OnAttachToLevel(l);
    const bbox3& box = this->GetBoundingBox();
    // The box's depth in z becomes the margin passed to IsOnScreenMargin.
    this->screenMargin = box.vmax.z - box.vmin.z;
}

//------------------------------------------------------------------------------
void
RsThunderCloud::CreateGraphicsEntities()
{
    // Calls ScActorEntity's version directly and passes over any version of the classes in
    // between.
    ScActorEntity::CreateGraphicsEntities();
}

//------------------------------------------------------------------------------
void
RsThunderCloud::Die()
{
}

//------------------------------------------------------------------------------
/// Only the actor's step: clouds neither shoot nor run enemy events.
void
RsThunderCloud::OnBeginFrame()
{
    ScActorEntity::OnBeginFrame();
}

//------------------------------------------------------------------------------
/// The flash and the leave, without the enemy's placement and rhythm.
void
RsThunderCloud::OnMoveAfter()
{
    ScActorEntity::OnMoveAfter();
    // While paused, neither the flash nor the removal advances.
    if (this->IsPaused()) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    const bool onScreen = rules->HasCamera() && rules->IsOnScreenMargin(this, this->screenMargin);
    this->UpdateFlash(onScreen);
    // wasOnScreen is set only in UpdateFlash, so a cloud that has never been on screen stays in
    // the level.
    if (!onScreen && this->wasOnScreen) {
        rules->MarkForRemoval(this);
    }
}

//------------------------------------------------------------------------------
void
RsThunderCloud::UpdateFlash(bool onScreen)
{
    if (!onScreen) {
        return;
    }
    // While idle, frameCounter counts on-screen frames up to a target drawn from 0 to 199. The
    // comparison uses the count before the increment, so a target of 0 flashes on the first frame.
    if (!this->flashing) {
        this->wasOnScreen = true;
        if (NoTarget == this->randomTarget) {
            this->randomTarget = kRand() % 200;
        }
        if (this->frameCounter++ >= this->randomTarget) {
            this->Flash();
        }
    } else if (this->currentFrame > 2) {
        this->ShowFrame(0);
        this->flashing = false;
        this->randomTarget = NoTarget;
        this->frameCounter = 0;
    } else {
        this->ShowFrame(this->currentFrame + 1);
        if (2 == this->currentFrame) {
            RsServer::Instance()->PlayNamedSound("Thunder");
        }
    }
}

//------------------------------------------------------------------------------
void
RsThunderCloud::Flash()
{
    if (this->flashing) {
        return;
    }
    // A flash starts from currentFrame + 1, which is frame 1 because an idle cloud is back at
    // frame 0.
    this->ShowFrame(this->currentFrame + 1);
    this->flashing = true;
    RsServer::Instance()->PlayNamedSound("cloud_flash");
}

//------------------------------------------------------------------------------
/**
    The one graphics entity leaves the level and comes back with the
    frame's resource, so the entity's own clean-up still finds it.
*/
void
RsThunderCloud::ShowFrame(int frame)
{
    // currentFrame changes even when no model is swapped, so the flash cycle keeps its count.
    this->currentFrame = frame;
    if (this->frameNames[frame].IsEmpty() || 0 == this->GetNumGraphicsEntities()) {
        return;
    }
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    if (!graphicsLevel) {
        return;
    }
    Graphics::Entity* graphicsEntity = this->GetGraphicsEntityAt(0);
    // The entity is removed only if it sits in a cell; an entity not yet in the level is just
    // attached.
    if (graphicsEntity->GetCell()) {
        graphicsLevel->RemoveEntity(graphicsEntity);
    }
    graphicsEntity->SetResourceName(this->frameNames[frame]);
    graphicsEntity->SetTransform(this->GetTransform());
    graphicsLevel->AttachEntity(graphicsEntity);
}

} // namespace Game
