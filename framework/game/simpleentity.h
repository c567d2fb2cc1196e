#ifndef TOLL_GAME_SIMPLEENTITY_H
#define TOLL_GAME_SIMPLEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::SimpleEntity
    A level piece named by its locator "x:Simple:category/name", the game
    server's entity type "Simple". It keeps its attributes itself, without
    a database entity. With a composite "physics:<name>.xml" its graphics
    follow the physics bodies; with only a collide mesh
    "meshes:<name>_c_0.kvx2" it gets a body-less physics entity that
    follows its transform; otherwise its graphics are the resource's
    segments. Its "anim" attribute animates it when it has no composite.
*/
#include "game/entity.h"

namespace Game
{

class SimpleEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    SimpleEntity();
    virtual ~SimpleEntity();

    /// A physics entity without bodies is moved to the transform first.
    void OnBeginFrame() override;
    /// Appends a pair; an earlier one of the same name stays first.
    void SetAttr(const kString& name, const kVariant& value) override;
    /// The first pair of that name, or null.
    const kVariant* GetAttr(const char* name) const override;
    /// None: the entity keeps its attributes itself.
    void CreateDbEntity() override;
    void CreateGraphicsEntities() override;
    void SetupGraphicsEntities() override;
    void CreatePhysicsEntity() override;
    void SetupPhysicsEntity() override;
    void CreateMotionController() override;
    void SetupMotionController() override;
    void CreateGraphicsController() override;

    /// category/name from the locator (asserts its form).
    kString GetEntityName() const;
    bool HasCompositeFile() const;
    bool HasCollideMeshFile() const;

private:
    void SetupCollideMesh();

    /// Never activated: it only keeps the attributes, in order.
    Ptr<Db::Entity> attrs;
};

} // namespace Game

#endif
