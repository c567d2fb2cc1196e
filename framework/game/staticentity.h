#ifndef TOLL_GAME_STATICENTITY_H
#define TOLL_GAME_STATICENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::StaticEntity
    Level scenery, the game server's entity type "Static": one graphics
    entity of the row's "Graphics", unless "Collide" is false a collide
    mesh "meshes:<Graphics>_c_0.kvx2" of the material "PhysicMaterial"
    ("Soil" when the row has none) in the physics level, a distance-faded
    sound when the row has "Audio", and its "anim" transform animation.
*/
#include "game/entity.h"

namespace Physics
{
class Shape;
}

namespace Game
{

class StaticEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    StaticEntity();
    virtual ~StaticEntity();

    /// The base, then the collide mesh.
    void OnAttachToLevel(Level* l) override;
    /// The base, then the collide mesh leaves the physics level.
    void OnRemoveFromLevel() override;
    void CreateGraphicsEntities() override;
    void CreateAudioEntity() override;
    void CreateMotionController() override;
    void SetupMotionController() override;
    void CreateAudioController() override;
    void SetupAudioController() override;
    /// Only when there is a motion controller.
    void CreateGraphicsController() override;

    /// Null unless the entity has a collide mesh.
    Physics::Shape* GetCollideShape() const;

private:
    void CreateCollideShape();

    Ptr<Physics::Shape> collideShape;
};

} // namespace Game

#endif
