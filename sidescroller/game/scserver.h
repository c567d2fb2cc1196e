#ifndef SC_GAME_SCSERVER_H
#define SC_GAME_SCSERVER_H
//------------------------------------------------------------------------------
/**
    @class Game::ScServer
    The game server of the side-scroller layer: the entity factory for its
    categories, the score, the player vehicle and side-scroll camera of the
    current level, the visible area at the player's depth with on-screen
    tests against it, the nearest enemy of the frame, the bullets queued
    for the next frame, the running effects of its own effect bank and the
    hooks (sounds, hits, on-screen texts and images) that the game fills in.

    The camera looks along x: the screen plane is y (up) and z (scroll).
    Trigger runs once per game frame, after the game's own rules.
    GetPlayer, GetCamera and everything that uses them need the entity to
    exist (asserted); callers test HasPlayer and HasCamera first.
*/
#include "foundation/ptr.h"
#include "game/server.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "vfx/bank.h"
#include "vfx/effect.h"

#include <set>
#include <string>

namespace Game
{

class ScBulletEntity;
class ScPlayerEntity;
class ScSidescrollCamera;

class ScServer : public Server
{
public:
    TOLL_DECLARE_RTTI

    ScServer();
    ~ScServer() override;
    static ScServer* Instance();

    /// Opens the effect bank "tables:effects.xml"; difficulty level 1.
    bool Open() override;
    void Close() override;

    /// The side-scroller categories, else the framework's types.
    Entity* CreateEntity(const kString& category) override;
    /// Animation-event names reach the game as named sounds.
    void PlaySound(const char* name) override;

    /// Adds to the score, which never drops below 0.
    virtual void AddScore(int n);
    ScPlayerEntity* GetPlayer() const;
    /// Per-frame bookkeeping: queued bullets join the level, effects run
    /// on, the nearest enemy resets, the camera measures its speed.
    virtual void Trigger();
    virtual void SetStateFlag(bool b);
    virtual bool GetStateFlag() const;

    //--- hooks the game fills in; empty here ---------------------------------
    virtual void OnWeaponFired(kString bulletLocation);
    virtual void OnWeaponEvent(kString bulletLocation);
    virtual void OnHit(kString what);
    virtual void PlayNamedSound(kString name);
    virtual void StopNamedSound(kString name);
    /// Shakes the view around the camera.
    virtual void ShakeCamera();
    virtual void OnScreenText(kString name);
    virtual void OnScreenImage(kString name);

    //--- score, player and camera --------------------------------------------
    int GetPoints() const;
    void MarkForRemoval(Entity* entity);
    float GetCameraSpeed() const;
    void SetCameraSpeed(float s);
    bool HasCamera() const;
    ScSidescrollCamera* GetCamera() const;
    bool HasPlayer() const;
    void SetHasPlayer(bool b);
    bool GetSuckItems() const;
    void SetSuckItems(bool b);
    int GetDifficultyLevel() const;
    void SetDifficultyLevel(int level);
    /// Frame time over the camera's standard frame time.
    float GetFrameFactor() const;
    /// Hurts the player with negative values.
    void AddPlayerHitpoints(int n);
    /// 0 without a player.
    int GetPlayerMunition(int weaponSlot) const;
    /// Empty without a player.
    void GetPlayerWeaponName(kString& outName, int weaponSlot) const;

    //--- nearest enemy ---------------------------------------------------------
    int GetNearestEnemyId() const;
    void UpdateNearestEnemy(Entity* entity);
    static float GetDistance(const Entity* a, const Entity* b);

    //--- the visible area ------------------------------------------------------
    /// Strictly inside the visible half extent in y and z; false without
    /// a camera.
    bool IsOnScreen(const Entity* entity) const;
    bool IsOnScreenMargin(const Entity* entity, float margin) const;
    /// Needs both a player and a camera.
    void UpdateScreenExtent();
    float GetScreenExtent() const;

    //--- bullets and effects ---------------------------------------------------
    /// A detached bullet that joins the current level at the next Trigger.
    ScBulletEntity* NewBullet();
    int GetNumQueuedBullets() const;
    /// A running effect of the bank, or null (logged once per name) for an
    /// empty or unknown name. One whose box sinks into the ground under it
    /// rises until it lies on top.
    VFX::Effect* CreateEffect(kString name, const matrix44& transform);
    int GetNumRunningEffects() const;

protected:
    /// For a game factory that makes its own player or camera class; sets
    /// the matching exists flag, leaves the score alone.
    void SetPlayer(ScPlayerEntity* entity);
    void SetCamera(ScSidescrollCamera* entity);
    /// Lets go of every running effect, so that none outlives its level.
    void ClearRunningEffects();

private:
    static ScServer* Singleton;

    void AddQueuedBullets();
    void UpdateEffects();
    void UpdateWatchers() const;
    /// Raises an effect made at the ground until it lies on top of it.
    void LiftOffGround(VFX::Effect* effect) const;
    /// The top of the scenery an effect's box sinks into, when the entity
    /// is that ground.
    static bool GroundTopUnder(Entity* entity, const vector3& centre, const bbox3& box, float& top);

    float nearestEnemyDistance;
    int nearestEnemyId;
    bool cameraExists;
    int points;
    Ptr<ScPlayerEntity> player;
    Ptr<ScSidescrollCamera> camera;
    bool stateFlag;
    kArray<Ptr<VFX::Effect>> runningEffects;
    bool playerExists;
    bool suckItems;
    float screenExtent;
    float cameraSpeed;
    kArray<Ptr<ScBulletEntity>> queuedBullets;
    Ptr<VFX::Bank> effectBank;
    int difficultyLevel;
    /// Effect names already reported as missing.
    std::set<std::string> reportedEffects;
};

//------------------------------------------------------------------------------
inline ScServer*
ScServer::Instance()
{
    k_assert2(0 != Singleton, "Singleton");
    return Singleton;
}

inline int
ScServer::GetPoints() const
{
    return this->points;
}

inline float
ScServer::GetCameraSpeed() const
{
    return this->cameraSpeed;
}

inline void
ScServer::SetCameraSpeed(float s)
{
    this->cameraSpeed = s;
}

inline bool
ScServer::HasCamera() const
{
    return this->cameraExists;
}

inline bool
ScServer::HasPlayer() const
{
    return this->playerExists;
}

inline void
ScServer::SetHasPlayer(bool b)
{
    this->playerExists = b;
}

inline bool
ScServer::GetSuckItems() const
{
    return this->suckItems;
}

inline void
ScServer::SetSuckItems(bool b)
{
    this->suckItems = b;
}

inline int
ScServer::GetDifficultyLevel() const
{
    return this->difficultyLevel;
}

inline void
ScServer::SetDifficultyLevel(int level)
{
    this->difficultyLevel = level;
}

inline int
ScServer::GetNearestEnemyId() const
{
    return this->nearestEnemyId;
}

inline float
ScServer::GetScreenExtent() const
{
    return this->screenExtent;
}

inline int
ScServer::GetNumQueuedBullets() const
{
    return this->queuedBullets.Size();
}

inline int
ScServer::GetNumRunningEffects() const
{
    return this->runningEffects.Size();
}

} // namespace Game

#endif
