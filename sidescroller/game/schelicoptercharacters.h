#ifndef SC_GAME_SCHELICOPTERCHARACTERS_H
#define SC_GAME_SCHELICOPTERCHARACTERS_H
//------------------------------------------------------------------------------
/**
    @class Game::ScHelicopterCharacters
    A rider on the player vehicle (category "HelicopterCharacters"), kind
    "PC", hitpoints 1000. The vehicle moves it to its seat every frame;
    riders other than "Rider0" sit turned about and mirrored, facing the
    other way. A queued overlay animation starts again whenever the last
    one has ended.
*/
#include "game/scactorentity.h"
#include "mathlib/matrix44.h"

namespace Graphics
{
class ScCharEntity;
}

namespace Game
{

class ScHelicopterCharacters : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScHelicopterCharacters();
    ~ScHelicopterCharacters() override;

    /// One character graphics entity without an owner, at time factor 1.
    void CreateGraphicsEntities() override;
    /// The passive attach, then the base animation "idle" from its start.
    void OnAttachToLevel(Level* l) override;

    void SetOffset(const vector3& offset);
    const vector3& GetOffset() const;
    /// Moves the rider to its seat on the vehicle's transform.
    void FollowVehicle(matrix44 m);
    void SetAnimation(const kString& name);
    const kString& GetAnimation() const;
    /// Starts the queued overlay once the last one has ended.
    void UpdateAnimation();
    /// Keeps the firing value; the rider's animations run at normal speed.
    void SetAnimSpeed(float value);
    float GetAnimSpeed() const;
    void Hide();
    void Show();
    /// The overlay playing, "idle" when none.
    kString GetAnimationName() const;
    double GetNextAnimationTime() const;

private:
    vector3 seatOffset;
    kString queuedAnimation;
    float firingValue;
    double nextAnimationTime;
    Ptr<Graphics::ScCharEntity> character;
};

//------------------------------------------------------------------------------
inline void
ScHelicopterCharacters::SetOffset(const vector3& offset)
{
    this->seatOffset = offset;
}

inline const vector3&
ScHelicopterCharacters::GetOffset() const
{
    return this->seatOffset;
}

inline void
ScHelicopterCharacters::SetAnimation(const kString& name)
{
    this->queuedAnimation = name;
}

inline const kString&
ScHelicopterCharacters::GetAnimation() const
{
    return this->queuedAnimation;
}

inline float
ScHelicopterCharacters::GetAnimSpeed() const
{
    return this->firingValue;
}

inline double
ScHelicopterCharacters::GetNextAnimationTime() const
{
    return this->nextAnimationTime;
}

} // namespace Game

#endif
