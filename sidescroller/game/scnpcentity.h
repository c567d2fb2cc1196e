#ifndef SC_GAME_SCNPCENTITY_H
#define SC_GAME_SCNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScNpcEntity
    An enemy (category "NPC" or a member of a group), kind "NPC". Its
    database row holds eight event columns, each a list of actions
    "Command(argument);" that run when the enemy enters, stays on or leaves
    the screen, is hit, shoots, has the player near or far, or dies. A
    malformed action or an unknown command is a fatal data error naming the
    entity.

    A "PlayAnimation" action gates the rest of its OnShoot, OnHit or
    OnNextTo list until its overlay animation has ended. Damage and death
    do nothing once the enemy is dying or dead.
*/
#include "game/scactorentity.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "util/kvariant.h"

namespace Graphics
{
class ScCharEntity;
}

namespace Game
{

class ScNpcEntity : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    /// One parsed action: a command code and its argument.
    struct EventAction
    {
        int command = CmdNothing;
        kVariant argument;
    };
    typedef kArray<EventAction> ActionList;

    /// The command codes of the event language.
    enum Command
    {
        CmdNothing = 0,
        CmdCreateItem = 1,
        CmdCreateItemAt = 2,
        CmdMakeDamage = 3,
        CmdCreateGold = 4,
        CmdPlaySound = 5,
        CmdPlayAnimation = 6,
        CmdKillYourself = 7,
        CmdCreatePlayerPoints = 8,
        CmdCreateHealth = 9,
        CmdMeleeAttack = 10,
        CmdStartLevel = 11,
        CmdOnScreenText = 12,
        CmdOnScreenImage = 13,
        NumCommands
    };

    /// What a group hands its members.
    struct GroupRecord
    {
        double nextToTime = 0.0;
        double farToTime = 0.0;
        bool effectsSurrounding = false;
        int effectRadius = 0;
        float pauseAfterHit = 0.0f;
        kString explosionSound;
    };

    ScNpcEntity();
    ~ScNpcEntity() override;

    /// Stores the matrix with the formation offset added to its translation.
    void SetTransform(const matrix44& m) override;
    void OnAttachToLevel(Level* l) override;
    void OnBeginFrame() override;
    void OnMoveAfter() override;
    /// The character's animation step, so that its events fire whether or
    /// not the frame is drawn.
    void OnUpdateGraphics() override;
    /// "anim": a not looping side-scroller path controller.
    void CreateMotionController() override;
    /// Sets a side-scroller path controller playing.
    void SetupMotionController() override;
    /// The OnHit events, then the actor's damage; nothing once dying.
    void TakeDamage(int n) override;
    void Die() override;

    virtual void InitFromGroup(const GroupRecord& record);
    virtual void ExecuteAction(EventAction action);
    /// The character's animation event "start"; nothing here.
    virtual void OnAnimStart();
    /// The character's animation event "stop"; nothing here.
    virtual void OnAnimStop();
    /// The player within the effect radius in the y/z plane.
    virtual bool IsPlayerNear() const;
    virtual void Shoot();
    /// The overlay animation playing, "idle" when none.
    virtual void GetAnimationName(kString& outName) const;
    /// Starts the overlay animation unless one is running.
    virtual void PlayAnimation(kString name);
    virtual void OnStartLevel();
    virtual void RunOnHitEvents();
    virtual void RunOnShootEvents();

    //--- event scripts --------------------------------------------------------
    /// The eight event columns of the row.
    void ParseEvents();
    /// Group members: OnDeath, OnHit, OnEnterScreen, OnOnScreen, OnShoot,
    /// OnLeftScreen, OnNextTo, OnFarTo, as literal text.
    void SetEvents(kString onDeath, kString onHit, kString onEnterScreen, kString onOnScreen, kString onShoot,
                   kString onLeftScreen, kString onNextTo, kString onFarTo);
    /// The actions of the named attribute's text (or the text itself when
    /// literal), in order; empty pieces between ";" are skipped.
    ActionList ParseActionList(const kString& nameOrText, bool literal) const;
    EventAction ParseAction(const kString& text) const;
    /// The list parser, fatal with the entity's name on bad text.
    static ActionList ParseActionListText(const kString& text, const kString& entityName);
    /// The parser, fatal with the entity's name on bad text.
    static EventAction ParseActionText(const kString& text, const kString& entityName);
    /// Leading blanks and a sign, then digits; no digits give 0.
    static int ToInt(const kString& text);
    const ActionList& GetOnDeathActions() const;
    const ActionList& GetOnHitActions() const;
    const ActionList& GetOnEnterScreenActions() const;
    const ActionList& GetOnShootActions() const;

    void RunOnDeathEvents();
    void RunOnEnterScreenEvents();
    void RunOnOnScreenEvents();
    void RunOnLeftScreenEvents();
    void RunOnNextToEvents();
    void RunOnFarToEvents();

    //--- state ----------------------------------------------------------------
    bool IsGroupMember() const;
    void SetGroupMember(bool b);
    bool IsDead() const;
    bool IsPetrifyOnly() const;
    void SetPetrifyOnly(bool b);
    double GetRemoveTime() const;
    void SetFlyRightToLeft(bool b);
    bool GetFlyRightToLeft() const;
    void SetFormationOffset(const vector3& v);
    const vector3& GetFormationOffset() const;
    /// When shooting is allowed, it is forbidden until game time + delay.
    void DelayShooting(float delay);
    bool MayShoot() const;
    void GivePoints(int n);
    /// The player loses n hitpoints.
    void MeleeAttack(int n);
    void StartChainExplosion(float delay, float base);
    bool IsChainExplosionPending() const;
    float GetChainDelay() const;
    double GetChainMarkTime() const;
    /// Damages what stands within 20 of the position; mines chain.
    void BlastSurroundings(const vector3& position);
    int GetPoints() const;
    int GetEffectRadius() const;
    bool GetEffectsSurrounding() const;
    float GetPauseAfterHit() const;
    const kString& GetExplosionSound() const;
    /// The third part of the database location.
    kString GetRowId() const;

    /// One character graphics entity owned by this enemy.
    void CreateGraphicsEntities() override;
    /// The character graphics entity, null before it is created.
    Graphics::ScCharEntity* GetCharEntity() const;
    /// The enemy's transform moved to the collide hardpoint joint of the
    /// character, or by the collide box offset without a hardpoint.
    matrix44 GetCollideTransform() const;
    /// The enemy's transform moved to the named joint of its character;
    /// unmoved without such a joint.
    matrix44 GetJointTransform(const kString& joint) const;

protected:
    /// Where shots leave: the enemy's transform, turned by pi about y when
    /// flying right to left, and its z axis as the direction (a fixed one
    /// for the row that fires down).
    void GetFacing(matrix44& outMuzzle, vector3& outDirection) const;
    /// Seconds the named overlay runs; 0 when the character has no such
    /// animation.
    virtual float GetOverlayDuration(const kString& name) const;
    /// Runs a list; gate, when given, is the list's animation gate, raised
    /// by pause seconds after an animation.
    void RunGated(const ActionList& list, double* gate, float pause);
    void RunAll(const ActionList& list);
    /// The OnNextTo and OnFarTo rules of one frame.
    void UpdateSurroundings(double time);
    double GetGameTime() const;
    /// The player within the distance in the y/z plane (x ignored).
    bool IsPlayerWithin(float distance) const;
    /// One weapon of the attribute "Weapon", aimed at the player.
    void ArmWeapon(const kString& rowName);
    /// The weapon fires along the direction from the muzzle.
    void FireWeapon(const matrix44& muzzle, const vector3& direction);
    void StartWeaponBeam();
    void StopWeaponFire();

    ActionList onDeath;
    ActionList onEnterScreen;
    ActionList onHit;
    ActionList onLeftScreen;
    ActionList onNextTo;
    ActionList onFarTo;
    ActionList onOnScreen;
    ActionList onShoot;
    bool mayShoot;
    bool collideAtHardpoint;
    bool shootAtHardpoint;
    bool dead;
    bool deathAnimationPlaying;
    bool groupMember;
    bool flyRightToLeft;
    bool effectsSurrounding;
    bool nextToActive;
    bool farToActive;
    bool beamStartPending;
    bool petrifyOnly;
    bool wasOnScreen;
    float shootStartTime;
    float pauseAfterHit;
    double removeTime;
    double nextToGate;
    double shootGate;
    double hitGate;
    int effectRadius;
    int points;
    kString collideHardpoint;
    kString shootHardpoint;
    double nextToTimeMark;
    double farToTimeMark;
    double nextToTime;
    double farToTime;
    vector3 formationOffset;
    vector3 collideBoxOffset;
    vector3 graphicBoxOffset;
    vector3 shootOffset;
    kString explosionSound;
    bool chainExplosionPending;
    float chainDelay;
    double chainMarkTime;
    /// Inside Die: an OnDeath "KillYourself" must not start it again.
    bool inDie;
    /// The last started overlay: its length and the game time it ends.
    float overlayDuration;
    double overlayEndTime;
};

//------------------------------------------------------------------------------
inline bool
ScNpcEntity::IsGroupMember() const
{
    return this->groupMember;
}

inline void
ScNpcEntity::SetGroupMember(bool b)
{
    this->groupMember = b;
}

inline bool
ScNpcEntity::IsDead() const
{
    return this->dead;
}

inline bool
ScNpcEntity::IsPetrifyOnly() const
{
    return this->petrifyOnly;
}

inline void
ScNpcEntity::SetPetrifyOnly(bool b)
{
    this->petrifyOnly = b;
}

inline double
ScNpcEntity::GetRemoveTime() const
{
    return this->removeTime;
}

inline void
ScNpcEntity::SetFlyRightToLeft(bool b)
{
    this->flyRightToLeft = b;
}

inline bool
ScNpcEntity::GetFlyRightToLeft() const
{
    return this->flyRightToLeft;
}

inline void
ScNpcEntity::SetFormationOffset(const vector3& v)
{
    this->formationOffset = v;
}

inline const vector3&
ScNpcEntity::GetFormationOffset() const
{
    return this->formationOffset;
}

inline bool
ScNpcEntity::MayShoot() const
{
    return this->mayShoot;
}

inline bool
ScNpcEntity::IsChainExplosionPending() const
{
    return this->chainExplosionPending;
}

inline float
ScNpcEntity::GetChainDelay() const
{
    return this->chainDelay;
}

inline double
ScNpcEntity::GetChainMarkTime() const
{
    return this->chainMarkTime;
}

inline int
ScNpcEntity::GetPoints() const
{
    return this->points;
}

inline int
ScNpcEntity::GetEffectRadius() const
{
    return this->effectRadius;
}

inline bool
ScNpcEntity::GetEffectsSurrounding() const
{
    return this->effectsSurrounding;
}

inline float
ScNpcEntity::GetPauseAfterHit() const
{
    return this->pauseAfterHit;
}

inline const kString&
ScNpcEntity::GetExplosionSound() const
{
    return this->explosionSound;
}

inline const ScNpcEntity::ActionList&
ScNpcEntity::GetOnDeathActions() const
{
    return this->onDeath;
}

inline const ScNpcEntity::ActionList&
ScNpcEntity::GetOnHitActions() const
{
    return this->onHit;
}

inline const ScNpcEntity::ActionList&
ScNpcEntity::GetOnEnterScreenActions() const
{
    return this->onEnterScreen;
}

inline const ScNpcEntity::ActionList&
ScNpcEntity::GetOnShootActions() const
{
    return this->onShoot;
}

} // namespace Game

#endif
