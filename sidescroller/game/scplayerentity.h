#ifndef SC_GAME_SCPLAYERENTITY_H
#define SC_GAME_SCPLAYERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScPlayerEntity
    The player vehicle (category "PC"), kind "PC". It holds its place
    relative to the side-scroll camera through a feedback loop, moves and
    tilts inside the visible area by input, carries three riders and the
    weapons of two slots (slot 1 at indices 0 to slot-1 count - 1, slot 2
    after them), picks up items, takes damage and crashes when its
    hitpoints run out or it is petrified.
*/
#include "game/scactorentity.h"
#include "mathlib/vector3.h"
#include "physics/feedbackloop.h"

namespace Game
{

class ScHelicopterCharacters;
class ScItemEntity;

class ScPlayerEntity : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    static const int NumRiders = 3;

    ScPlayerEntity();
    ~ScPlayerEntity() override;

    void OnAttachToLevel(Level* l) override;
    /// Tells the server that the level has no player any more.
    void OnRemoveFromLevel() override;
    void OnMoveAfter() override;
    /// Also the stone model of a petrified vehicle.
    void CleanupGraphicsEntities() override;
    /// Unless immortal; crashing begins at 0 hitpoints.
    void TakeDamage(int n) override;

    /// Requests the application state "MainMenu".
    virtual void OnCrashFinished();
    virtual void OnShieldStarted();
    virtual void OnShieldEnded();
    virtual void OnBulletHit(kString bulletRowId);
    /// The number of contacts that counted.
    virtual int CheckCollisions();
    virtual void HandleInput();
    /// Applies the item; true when it was used.
    virtual bool PickUpItem(ScItemEntity* item);

    /// Negative values hurt; the crash test runs also when immortal.
    void AddHitpoints(int n);
    /// The visible half extent the player stays within.
    void SetScreenExtent(float extent);
    float GetScreenExtent() const;
    void StartSlowMotion(int ignored);
    void Petrify();
    /// Places the vehicle; returns the new position.
    vector3 UpdateTransform();

    //--- state -----------------------------------------------------------------
    bool IsShieldActive() const;
    float GetMaxHitpoints() const;
    float GetScrollOffset() const;
    float GetVerticalOffset() const;
    float GetTilt() const;
    bool IsSlowMotion() const;
    bool IsFastForward() const;
    bool IsPetrified() const;
    bool IsCrashing() const;
    bool IsCrashVisible() const;
    int GetCrashFrameCounter() const;
    bool HasGoldei() const;
    bool HasDrachenzahn() const;
    float GetGain() const;
    float GetTiltSpeed() const;
    float GetVerticalMoveRate() const;
    float GetDepthMoveRate() const;
    int GetNumRiders() const;
    ScHelicopterCharacters* GetRider(int i) const;
    /// Extra depth in front of the camera; the game's vehicle moves it.
    void SetDepthOffset(float offset);
    float GetDepthOffset() const;
    float GetRiderFireStartValue() const;
    float GetRiderFiringValue() const;
    int GetNumSlot1Weapons() const;
    int GetNumSlot2Weapons() const;
    float GetMaxTilt() const;
    float GetMaxDepth() const;
    float GetTiltRate() const;
    double GetSlowMotionEnd() const;

    //--- weapon slots ----------------------------------------------------------
    using ScActorEntity::GetCurrentWeaponIndex;
    /// Slot 1: the current index; slot 2: the slot-2 index (-1 for none).
    int GetCurrentWeaponIndex(int weaponSlot) const;
    void SetCurrentWeaponIndex(int weaponSlot, int index);
    /// The selected weapon of slot 1 or 2, or null.
    ScWeaponEntity* GetSlotWeapon(int weaponSlot) const;
    int GetWeaponMunition(int weaponSlot) const;
    void GetWeaponName(kString& outName, int weaponSlot) const;
    float GetWeaponFireRate(int weaponSlot) const;
    int GetWeaponMultishoot(int weaponSlot) const;
    int GetWeaponPower(int weaponSlot) const;
    void SetWeaponFireRate(int index, float value);
    void SetWeaponMultishoot(int index, int value);
    void SetWeaponPower(int index, int value);
    void SetWeaponMunition(int index, int value);

protected:
    /// The position smoother, for a subclass that restarts it after a pause.
    FeedbackLoop<vector3>& GetSmoother();

    //--- for a subclass with its own control step ------------------------------
    void SetVerticalOffset(float offset);
    void SetScrollOffset(float offset);
    void SetTiltRate(float rate);
    /// Kept in the range the smoother follows in; its goal stays.
    void SetGain(float g);
    void CycleSlot1();
    void CycleSlot2();
    void EndSlowMotion();
    /// The camera's direction of flight for the player's bullets.
    vector3 ScrollDirection() const;

private:
    void CreateWeapons();
    void CreateRiders();
    void EndSlowMotionIfOn();
    void CrashWhenDown();
    /// Pushed back from scenery it touched, and hurt.
    void BounceOff(const Entity* scenery);
    void EndItemEffects();
    void UpdateCrash();
    void SetCrashVisible(bool b);
    void ShowWeapon(int index);
    void HideWeapon(int index);
    void MoveByInput(float f);
    void FireByInput();
    void StopFireByInput();
    void PickUpWeapon(int n);
    void UpgradeWeapons(int kind);
    void FollowWithRiders();
    /// Rider 0 queues an animation with the firing values it goes with.
    void QueueRiderAnimation(const char* name, float fireStartValue, float firingValue);
    /// Rider 0's value while it is not firing.
    static const float RiderNotFiring;
    void SetRiderFiringValues(float value);
    void SetRidersVisible(bool b);
    /// Numbers of "Weapon" items that select a slot-2 weapon.
    bool IsSlot2Number(int n) const;

    bool fastForward;
    bool slowMotion;
    bool petrified;
    bool crashing;
    bool crashVisible;
    float riderFireStartValue;
    float riderFiringValue;
    float collideDamage;
    float crashBounce;
    float depthReset;
    float fixedDepth;
    float depthMoveRate;
    float verticalMoveRate;
    float maxDepth;
    float maxTilt;
    float tiltRate;
    float heightBound;
    float widthBound;
    float tiltSpeed;
    float tilt;
    float depthOffset;
    float verticalOffset;
    float scrollOffset;
    float maxHitpoints;
    int slot2WeaponIndex;
    int riderCount;
    int slot1Count;
    int slot2Count;
    bool goldei;
    bool drachenzahn;
    bool shield;
    kArray<Ptr<ScHelicopterCharacters>> riders;
    FeedbackLoop<vector3> smoother;
    double slowMotionEnd;
    double logicStartTime;
    double lastSceneryHitTime;
    double itemEndTime;
    int crashFrameCounter;
    float gain;
    float screenExtent;
};

//------------------------------------------------------------------------------
inline void
ScPlayerEntity::SetDepthOffset(float offset)
{
    this->depthOffset = offset;
}

inline float
ScPlayerEntity::GetDepthOffset() const
{
    return this->depthOffset;
}

inline float
ScPlayerEntity::GetRiderFireStartValue() const
{
    return this->riderFireStartValue;
}

inline float
ScPlayerEntity::GetRiderFiringValue() const
{
    return this->riderFiringValue;
}

//------------------------------------------------------------------------------
inline float
ScPlayerEntity::GetScreenExtent() const
{
    return this->screenExtent;
}

inline bool
ScPlayerEntity::IsShieldActive() const
{
    return this->shield;
}

inline FeedbackLoop<vector3>&
ScPlayerEntity::GetSmoother()
{
    return this->smoother;
}

inline void
ScPlayerEntity::SetVerticalOffset(float offset)
{
    this->verticalOffset = offset;
}

inline void
ScPlayerEntity::SetScrollOffset(float offset)
{
    this->scrollOffset = offset;
}

inline void
ScPlayerEntity::SetTiltRate(float rate)
{
    this->tiltRate = rate;
}

inline float
ScPlayerEntity::GetTiltRate() const
{
    return this->tiltRate;
}

inline float
ScPlayerEntity::GetMaxTilt() const
{
    return this->maxTilt;
}

inline float
ScPlayerEntity::GetMaxDepth() const
{
    return this->maxDepth;
}

inline double
ScPlayerEntity::GetSlowMotionEnd() const
{
    return this->slowMotionEnd;
}

//------------------------------------------------------------------------------
inline float
ScPlayerEntity::GetMaxHitpoints() const
{
    return this->maxHitpoints;
}

inline float
ScPlayerEntity::GetScrollOffset() const
{
    return this->scrollOffset;
}

inline float
ScPlayerEntity::GetVerticalOffset() const
{
    return this->verticalOffset;
}

inline float
ScPlayerEntity::GetTilt() const
{
    return this->tilt;
}

inline bool
ScPlayerEntity::IsSlowMotion() const
{
    return this->slowMotion;
}

inline bool
ScPlayerEntity::IsFastForward() const
{
    return this->fastForward;
}

inline bool
ScPlayerEntity::IsPetrified() const
{
    return this->petrified;
}

inline bool
ScPlayerEntity::IsCrashing() const
{
    return this->crashing;
}

inline bool
ScPlayerEntity::IsCrashVisible() const
{
    return this->crashVisible;
}

inline int
ScPlayerEntity::GetCrashFrameCounter() const
{
    return this->crashFrameCounter;
}

inline bool
ScPlayerEntity::HasGoldei() const
{
    return this->goldei;
}

inline bool
ScPlayerEntity::HasDrachenzahn() const
{
    return this->drachenzahn;
}

inline float
ScPlayerEntity::GetGain() const
{
    return this->gain;
}

inline float
ScPlayerEntity::GetTiltSpeed() const
{
    return this->tiltSpeed;
}

inline float
ScPlayerEntity::GetVerticalMoveRate() const
{
    return this->verticalMoveRate;
}

inline float
ScPlayerEntity::GetDepthMoveRate() const
{
    return this->depthMoveRate;
}

inline int
ScPlayerEntity::GetNumRiders() const
{
    return this->riders.Size();
}

inline int
ScPlayerEntity::GetNumSlot1Weapons() const
{
    return this->slot1Count;
}

inline int
ScPlayerEntity::GetNumSlot2Weapons() const
{
    return this->slot2Count;
}

} // namespace Game

#endif
