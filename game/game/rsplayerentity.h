#ifndef RS_GAME_RSPLAYERENTITY_H
#define RS_GAME_RSPLAYERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsPlayerEntity
    The plane the player flies (category "PC"). Its row ("Beginner",
    "Sprinter", "Bomber") chooses the player class with its sounds and
    graphics. It burns fuel, refuels above filling stations, sounds alarms
    below 30 % health or fuel, shows damage, picks up the game's items with
    first-pickup hints, and loses a life when its hitpoints or its fuel run
    out: a wreck, then a respawn with three seconds of blinking, or game
    over. Maximum hitpoints or a fuel capacity of 0 read as 0 %. It steers
    by its own control step, in its own range before the camera, instead of
    the vehicle's.
*/
#include "foundation/ptr.h"
#include "game/scplayerentity.h"
#include "kernel/kwatched.h"
#include "util/kstring.h"

namespace VFX
{
class Effect;
}
namespace Graphics
{
class Entity;
class ScCharEntity;
}

namespace Game
{

class ScItemEntity;

class RsPlayerEntity : public ScPlayerEntity
{
public:
    TOLL_DECLARE_RTTI

    /// The assets of one player class.
    struct ClassAssets
    {
        const char* row;
        int playerClass;
        const char* engineLoop;
        const char* damagedEngine;
        const char* plane;
        const char* wreck;
        const char* damage1;
        const char* damage2;
    };

    static constexpr int NumClasses = 3;
    static const ClassAssets Classes[NumClasses];
    static constexpr double BlinkLength = 3.0;
    static constexpr double SpeedBoostLength = 10.0;
    /// The crash without a "death" animation to time it.
    static constexpr double DefaultCrashLength = 2.0;
    static constexpr int AlarmPercent = 30;
    static constexpr float StationRange = 15.0f;
    /// The plane's range before the camera: scroll offset and vertical offset.
    static constexpr float MinScroll = -31.0f;
    static constexpr float MaxScroll = 40.0f;
    static constexpr float MaxVertical = 27.0f;
    /// Lagging this far behind the camera (or ahead of it) pulls the plane back.
    static constexpr float CatchUpDistance = 36.0f;
    static constexpr float FastCatchUpDistance = 40.0f;
    static constexpr float FastForwardFactor = 15.0f;

    RsPlayerEntity();
    ~RsPlayerEntity() override;

    void OnAttachToLevel(Level* l) override;
    void OnRemoveFromLevel() override;
    void OnMoveAfter() override;
    /// One character, so that the plane's animations have lengths.
    void CreateGraphicsEntities() override;
    /// Also a wreck or a respawned plane put in place of the first one.
    void CleanupGraphicsEntities() override;
    /// Ignored while immortal or blinking; never changes the score.
    void TakeDamage(int n) override;
    void DropNumberItem() override;
    virtual void SetHitBy(const kString& name);
    /// The number of contacts with a known entity.
    virtual int CheckCollisions();
    virtual void HandleInput();
    /// True when the item was used; unknown types stay.
    virtual bool PickUpItem(ScItemEntity* item);

    //--- for the rules server, the HUD and the game state ----------------------
    float GetFuel() const;
    float GetMaxFuel() const;
    bool IsRefuelling() const;
    /// Capped at the maximum; 0 also ends the crash now.
    void SetHitpoints(float h);
    /// Scaled by the frame factor, capped at the capacity; the watcher
    /// "Sc fuel add" shows the scaled amount.
    void AddFuel(float amount);
    /// The smoother's goal is its state, brought up to the server's time.
    void ResetSmoothing();

    //--- state -------------------------------------------------------------------
    /// The class of a row name; other rows are class 0.
    static const ClassAssets& GetClassAssets(const kString& rowId);
    /// Integer percent of value against maximum, 0..100; 0 for a maximum of 0.
    static int GetPercent(float value, float maximum);
    /// The gain step added by damage at a health percent.
    static float GetGainStep(int healthPercent, const float steps[4]);
    /// 0 none, 1 light, 2 heavy damage graphics.
    static int GetDamageLevel(int healthPercent);
    /// 0 none, 1 light, 2 medium, 3 heavy damage effect.
    static int GetDamageEffectLevel(int healthPercent);

    int GetPlayerClass() const;
    int GetHealthPercent() const;
    int GetFuelPercent() const;
    int GetDamageLevel() const;
    bool IsCrashing() const;
    bool IsGameOver() const;
    bool IsBlinking() const;
    bool IsSpeedBoost() const;
    bool IsFastForwardOn() const;
    double GetRespawnTime() const;
    float GetStartHitpoints() const;
    float GetMaxHitpointsValue() const;
    float GetGainValue() const;
    const kString& GetLastOverlay() const;
    const kString& GetHitBy() const;
    /// The station point of the rules server lies below within range.
    bool IsAtFillingStation() const;
    /// The character shown now (plane or wreck), or null.
    Graphics::ScCharEntity* GetCharEntity() const;

    void UpdateHealthState();
    void UpdateFuelState();
    void UpdateSmoothingGain();
    void UpdateDamageGraphics();

private:
    void LoseLife();
    void Respawn();
    void EndSpeedBoost();
    void EndSlowMotionWhenDue();
    void StartDamageEffect(const kString& name);
    void StopDamageEffect();
    void UpdateDamageEffect();
    void RemoveDamageGraphics();
    void PlayOverlayAnimation(const char* name);
    /// The crash lasts as long as the overlay "death" now playing.
    double CrashLength() const;
    /// A new character of a resource in place of the current graphics.
    void ReplaceGraphics(const char* resource);
    void PlayBaseAnimation(const char* name);
    void MovementStep();
    void HandleControls();
    void HandleDebugButtons();
    void ReturnTilt();
    void MoveHorizontally(float f);
    void Climb(float sign, float amount, float f, float& vertical, float& rate);
    void MoveVertically(float f);
    void MoveByButtons(float f);
    void FireByInput();
    void StopFireByInput();
    bool PickUpWeapon(int value);
    void UpgradeWeapons(int kind);
    void SelectClassWeapon();
    bool CanFire() const;
    void FallBackWhenSlot2Dry();
    /// Pushed away from what it touched.
    void KnockBack(const Entity* other);

    float startHitpoints;
    float maxHitpoints;
    float fuel;
    float fuelCapacity;
    float fuelBurnRate;
    float fuelPerMove;
    double speedBoostStart;
    bool refuelling;
    bool crashing;
    bool gameOver;
    double respawnTime;
    kString damageEffectNames[3];
    float gainSteps[4];
    float baseGain;
    float gain;
    Ptr<VFX::Effect> damageEffect;
    kString damageEffectName;
    kString hitBy;
    Ptr<Graphics::Entity> damageGraphics;
    int damageLevel;
    int playerClass;
    double blinkStart;
    bool blinking;
    bool speedBoost;
    const ClassAssets* assets;
    int healthPercent;
    int fuelPercent;
    bool healthAlarm;
    bool fuelAlarm;
    kString lastOverlay;
    double overlayEnd;
    bool fastForwardOn;
    kWatched watchFuelAdd;
};

//------------------------------------------------------------------------------
inline float
RsPlayerEntity::GetFuel() const
{
    return this->fuel;
}

inline float
RsPlayerEntity::GetMaxFuel() const
{
    return this->fuelCapacity;
}

inline bool
RsPlayerEntity::IsRefuelling() const
{
    return this->refuelling;
}

inline int
RsPlayerEntity::GetPlayerClass() const
{
    return this->playerClass;
}

inline int
RsPlayerEntity::GetHealthPercent() const
{
    return this->healthPercent;
}

inline int
RsPlayerEntity::GetFuelPercent() const
{
    return this->fuelPercent;
}

inline int
RsPlayerEntity::GetDamageLevel() const
{
    return this->damageLevel;
}

inline bool
RsPlayerEntity::IsCrashing() const
{
    return this->crashing;
}

inline bool
RsPlayerEntity::IsGameOver() const
{
    return this->gameOver;
}

inline bool
RsPlayerEntity::IsBlinking() const
{
    return this->blinking;
}

inline bool
RsPlayerEntity::IsSpeedBoost() const
{
    return this->speedBoost;
}

inline bool
RsPlayerEntity::IsFastForwardOn() const
{
    return this->fastForwardOn;
}

inline double
RsPlayerEntity::GetRespawnTime() const
{
    return this->respawnTime;
}

inline float
RsPlayerEntity::GetStartHitpoints() const
{
    return this->startHitpoints;
}

inline float
RsPlayerEntity::GetMaxHitpointsValue() const
{
    return this->maxHitpoints;
}

inline float
RsPlayerEntity::GetGainValue() const
{
    return this->gain;
}

inline const kString&
RsPlayerEntity::GetLastOverlay() const
{
    return this->lastOverlay;
}

inline const kString&
RsPlayerEntity::GetHitBy() const
{
    return this->hitBy;
}

} // namespace Game
#endif
