/*
 * Implements the game-logic server singleton. The constructor publishes itself through the static
 * pointer, and the destructor clears it after asserting that the server is closed and holds no
 * level. SetCurrentLevel keeps the level hand-over in order: the old level is notified and
 * released before the new one is stored and notified. Close depends on that. RegisterEntity and
 * UnregisterEntity keep an id-keyed index that FindEntityByUniqueId searches. The focus and debug
 * calls forward to the current level and assert that one exists.
 */
#include "game/server.h"
#include "game/actorentity.h"
#include "game/audioplayerentity.h"
#include "game/cameraentity.h"
#include "game/cinematicentity.h"
#include "game/lightentity.h"
#include "game/mayacameraentity.h"
#include "game/passiveentity.h"
#include "game/simpleentity.h"
#include "game/staticentity.h"

TOLL_IMPLEMENT_RTTI(Game::Server, Foundation::RefCounted)

namespace Game
{

// Null while no server exists, so Instance asserts between a destructor and the next constructor.
Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    frameCounter(0),
    isOpen(false),
    time(0.0),
    frameTime(0.0),
    entityIndex(1024, 1024),
    nextUniqueId(1)
{
    // A second server while one lives fails here. The destructor resets the pointer, so a new
    // server can be made afterwards.
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(this->level == 0);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    // Drops the level before clearing the flag, which satisfies both destructor assertions after a
    // Close.
    this->SetCurrentLevel(0);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
Level*
Server::CreateLevel()
{
    return kNew(Level);
}

//------------------------------------------------------------------------------
void
Server::SetCurrentLevel(Level* l)
{
    // Removing the level first would destroy the one that is to stay.
    if (this->level == l) {
        return;
    }
    if (this->level.isvalid()) {
        // The old level is notified while the Ptr still holds it. Setting the Ptr to 0 then
        // releases the server's reference.
        this->level->OnRemoveFromServer();
        this->level = 0;
    }
    if (l) {
        // Stored before OnAttachToServer, so GetCurrentLevel already returns the new level during
        // its attach.
        this->level = l;
        this->level->OnAttachToServer();
    }
}

//------------------------------------------------------------------------------
double
Server::GetTime() const
{
    return this->time;
}

//------------------------------------------------------------------------------
void
Server::OnFrame()
{
    // Counts every frame, even without a level, so GetFrameCounter advances steadily.
    this->frameCounter++;
    if (this->level.isvalid()) {
        this->level->OnFrame();
    }
}

//------------------------------------------------------------------------------
Entity*
Server::CreateEntity(const kString& typeName)
{
    // Exact string comparisons in a fixed order; derived servers extend this chain.
    if (typeName == "Static") {
        return kNew(StaticEntity);
    }
    if (typeName == "Simple") {
        return kNew(SimpleEntity);
    }
    if (typeName == "Passive") {
        return kNew(PassiveEntity);
    }
    if (typeName == "Actor") {
        return kNew(ActorEntity);
    }
    if (typeName == "Light") {
        return kNew(LightEntity);
    }
    if (typeName == "Camera") {
        return kNew(CameraEntity);
    }
    if (typeName == "MayaCamera") {
        return kNew(MayaCameraEntity);
    }
    if (typeName == "Audio") {
        return kNew(AudioPlayerEntity);
    }
    if (typeName == "Cinematic") {
        return kNew(CinematicEntity);
    }
    kError("Game::Server::CreateEntity(): invalid entity type '%s'!", typeName.Get());
}

//------------------------------------------------------------------------------
void
Server::PlaySound(const char* /*name*/)
{
}

//------------------------------------------------------------------------------
void
Server::RegisterEntity(Entity* entity)
{
    k_assert(entity);
    // An entity removed and attached again keeps its id. For example, id 7 is re-indexed under 7
    // while nextUniqueId keeps counting from where it was.
    if (0 == entity->GetUniqueId()) {
        entity->SetUniqueId(this->nextUniqueId++);
    }
    this->entityIndex.Add(entity->GetUniqueId(), entity);
}

//------------------------------------------------------------------------------
void
Server::UnregisterEntity(Entity* entity)
{
    k_assert(entity);
    // Only the index entry goes; the entity's id is not cleared.
    this->entityIndex.Rem(entity->GetUniqueId());
}

//------------------------------------------------------------------------------
Entity*
Server::FindEntityByUniqueId(int id) const
{
    // Between levels the index is empty, and bisection needs an element.
    Entity* entity = nullptr;
    if (0 != id && this->entityIndex.Size() > 0) {
        // The pointer stays null unless Find sets it, so an unknown id yields null.
        this->entityIndex.Find(id, entity);
    }
    return entity;
}

//------------------------------------------------------------------------------
void
Server::SetFocusEntity(Entity* entity)
{
    k_assert(this->level.isvalid());
    this->level->SetFocusEntity(entity);
}

void
Server::FocusNextEntity()
{
    k_assert(this->level.isvalid());
    this->level->FocusNextEntity();
}

void
Server::FocusNextCameraEntity()
{
    k_assert(this->level.isvalid());
    this->level->FocusNextCameraEntity();
}

Entity*
Server::GetCameraFocusEntity() const
{
    k_assert(this->level.isvalid());
    return this->level->GetCameraFocusEntity();
}

void
Server::RenderDebug()
{
    Level* curLevel = this->GetCurrentLevel();
    // Debug rendering needs a current level and asserts one.
    k_assert(curLevel);
    curLevel->RenderDebug();
}

} // namespace Game
