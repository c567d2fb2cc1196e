#ifndef RS_GAME_RSNPCENTITY_H
#define RS_GAME_RSNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsNpcEntity
    The game's enemy (category "NPC"). Its row name gives it a kind for the
    kill statistics, and makes the bosses: a boss's first death counts the
    boss down, shows "Cloudlord" and plays its death sequence before the
    boss leaves. Enemies idle and shoot in turns, and drop items of the
    game's own table. An enemy dies once: hits on a dying or dead enemy
    neither score nor count again.

    Shooting runs the OnShoot events, which play the "shoot" animation;
    the shot itself leaves on that animation's event "start".
*/
#include "foundation/ptr.h"
#include "game/scnpcentity.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

namespace VFX
{
class Effect;
}

namespace Game
{

class RsNpcEntity : public ScNpcEntity
{
public:
    TOLL_DECLARE_RTTI

    /// What the game's group hands to its members.
    struct GroupValues : GroupRecord
    {
        bool playIdle = true;
    };

    static constexpr int NoKind = -1;
    static constexpr int NumRandomItems = 12;
    static const char* const GameRandomItems[NumRandomItems];
    /// Seconds from a restart of the idle cycle to the next one.
    static constexpr double IdleCycleLength = 4.0;
    /// A death sequence without a "death" animation.
    static constexpr double DefaultDeathLength = 2.0;

    RsNpcEntity();
    ~RsNpcEntity() override;

    void OnAttachToLevel(Level* l) override;
    void OnBeginFrame() override;
    void OnMoveAfter() override;
    /// Once; a boss's first death plays its sequence.
    void Die() override;
    void GetRandomItemName(kString& outLocation) override;
    /// The OnShoot events, only for enemies with "IsShooting" and not while
    /// they idle; the bomb rider only with the player within "Radius".
    void Shoot() override;
    /// The shot: from the enemy along its facing, rate-limited, or once
    /// from the "HardpointNameShoot" joint; nothing once dying or dead.
    void OnAnimStart() override;
    /// A boss's hit animation holds its hit list for the animation and
    /// "PauseAfterHit"; a running animation is not restarted and holds nothing.
    void RunOnHitEvents() override;
    using ScNpcEntity::InitFromGroup;
    virtual void InitFromGroup(const GroupValues& values);

    /// Rammed by the player: explodes and scores without a statistics entry.
    void ExplodeBombRider();
    /// The idle/shoot rhythm at server time now.
    void UpdateIdleCycle(double now);
    /// The layer below stops the weapon off screen and while shooting is
    /// forbidden; the flame sound stops with it.
    void UpdateGunFlame();
    /// The player within "Radius" in the y/z plane.
    bool IsPlayerWithinRadius() const;
    /// The base animation of the idle cycle: "idle2" for the last boss on
    /// level index 5, else none (the first state).
    static const char* GetIdleAnimation(int kind, int levelIndex);

    /// The kind of an enemy row, or NoKind; sets boss for kinds 14 to 16.
    static int GetKindOfRow(const kString& rowId, bool& outBoss);
    /// The level-end statistics slot of a kind.
    static int GetStatisticsSlot(int kind);

    int GetEnemyKind() const;
    int GetRadius() const;
    bool IsBoss() const;
    int GetIdlePhase() const;
    float GetIdleInterval() const;
    bool IsIdleCycleOn() const;
    /// The idle cycle is on and in its idle phase.
    bool IsIdling() const;

protected:
    /// Tells the rules server the kill with the "Points" value.
    void RegisterKill();
    void StartDeathEffect();
    void ReleaseDeathEffect();
    /// Base and overlay "death"; its length, or the default without one.
    double PlayDeathAnimation();
    /// The points and OnDeath actions of a boss's death.
    void GiveBossReward();
    /// The base animation a restart of the idle cycle plays.
    void PlayIdleAnimation();
    /// Weapon stopped and its flame sound with it.
    void HoldFire();
    /// A dying or dead enemy leaves at its remove time.
    void UpdateRemoval(double now);
    /// While the death animation plays: no mirror, only turned for flying
    /// right to left.
    void PlaceDeathAnimation();
    /// The row attribute, or the fallback when the row has none.
    float GetRowFloat(const char* name, float fallback) const;
    int GetRowInt(const char* name, int fallback) const;
    bool GetRowBool(const char* name, bool fallback) const;

    bool isShooting;
    float pauseTime;
    int radius;
    bool idleCycleOn;
    int idlePhase;
    double idlePhaseStart;
    float idleInterval;
    bool boss;
    int enemyKind;
    Ptr<VFX::Effect> deathEffect;
};

//------------------------------------------------------------------------------
inline int
RsNpcEntity::GetEnemyKind() const
{
    return this->enemyKind;
}

inline int
RsNpcEntity::GetRadius() const
{
    return this->radius;
}

inline bool
RsNpcEntity::IsBoss() const
{
    return this->boss;
}

inline int
RsNpcEntity::GetIdlePhase() const
{
    return this->idlePhase;
}

inline float
RsNpcEntity::GetIdleInterval() const
{
    return this->idleInterval;
}

inline bool
RsNpcEntity::IsIdleCycleOn() const
{
    return this->idleCycleOn;
}

inline bool
RsNpcEntity::IsIdling() const
{
    return this->idleCycleOn && 1 != this->idlePhase;
}

} // namespace Game
#endif
