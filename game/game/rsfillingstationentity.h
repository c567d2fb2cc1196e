#ifndef RS_GAME_RSFILLINGSTATIONENTITY_H
#define RS_GAME_RSFILLINGSTATIONENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsFillingStationEntity
    A filling station (category "Tankstelle"): a collidable graphics object
    whose position the rules server keeps as a station point. Once it has
    been on screen and has left it again, the rules server moves on to the
    next station point. It takes no damage.
*/
#include "game/scpassiveentity.h"
#include "mathlib/vector3.h"

namespace Game
{

class RsFillingStationEntity : public ScPassiveEntity
{
public:
    TOLL_DECLARE_RTTI

    RsFillingStationEntity();
    ~RsFillingStationEntity() override;

    /// Hands the station point to the rules server, then makes the box.
    void OnAttachToLevel(Level* l) override;
    /// The box follows; advances the station point after leaving the screen.
    void OnMoveAfter() override;
    /// One plain graphics entity.
    void CreateGraphicsEntities() override;
    /// "Graphics" at the station's transform, in the graphics level.
    void SetupGraphicsEntities() override;

    bool IsSeen() const;
    bool IsActive() const;

private:
    bool seen;
    bool active;
    vector3 collideBoxOffset;
};

//------------------------------------------------------------------------------
inline bool
RsFillingStationEntity::IsSeen() const
{
    return this->seen;
}

inline bool
RsFillingStationEntity::IsActive() const
{
    return this->active;
}

} // namespace Game
#endif
