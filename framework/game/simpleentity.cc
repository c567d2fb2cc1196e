/*
 * Builds a level piece from files named after its locator. GetEntityName takes the third ':'-token
 * of the database location, and each file check formats that name into a path. With a composite
 * file the entity gets a named physics composite, physics-driven graphics and PassiveMotion. With
 * only a collide mesh it gets a one-shape composite built here, segmented graphics and anim
 * motion. With neither file it has no physics entity. Attributes go into a private,
 * never-activated Db::Entity.
 */
#include "game/simpleentity.h"
#include "control/animmotioncontroller.h"
#include "control/graphicscontroller.h"
#include "control/passivemotion.h"
#include "db/entity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "kernel/kfileserver2.h"
#include "physics/composite.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/meshshape.h"
#include "physics/server.h"
#include "util/physicsgfxutil.h"
#include "util/segmentedgfxutil.h"

TOLL_IMPLEMENT_RTTI(Game::SimpleEntity, Game::Entity)

namespace Game
{

namespace
{

// For example, "physics:%s.xml" with "props/crate" gives "physics:props/crate.xml".
kString
FileName(const char* format, const kString& name)
{
    kString file;
    file.Format(format, name.Get());
    return file;
}

Physics::Level*
PhysicsLevel()
{
    // Both physics attach paths assert a physics level here.
    Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
    k_assert2(physicsLevel, "physicsLevel");
    return physicsLevel;
}

} // namespace

//------------------------------------------------------------------------------
SimpleEntity::SimpleEntity() :
    attrs(kNew(Db::Entity))
{
}

//------------------------------------------------------------------------------
SimpleEntity::~SimpleEntity()
{
}

//------------------------------------------------------------------------------
kString
SimpleEntity::GetEntityName() const
{
    // For example, "lvl:Simple:props/crate" splits into three tokens and returns "props/crate".
    // '/' is not a separator.
    kArray<kString> tokens;
    this->GetDbLocation().Tokenize(":", tokens);
    k_assert2(tokens.Size() == 3, "tokens.Size() == 3");
    k_assert2(tokens[1] == "Simple", "tokens[1] == \"Simple\"");
    return tokens[2];
}

//------------------------------------------------------------------------------
bool
SimpleEntity::HasCompositeFile() const
{
    // Recomputes the name and asks the file server on every call; nothing is cached.
    return kFileServer2::Instance()->FileExists(FileName("physics:%s.xml", this->GetEntityName()));
}

//------------------------------------------------------------------------------
bool
SimpleEntity::HasCollideMeshFile() const
{
    return kFileServer2::Instance()->FileExists(FileName("meshes:%s_c_0.kvx2", this->GetEntityName()));
}

//------------------------------------------------------------------------------
/**
    Checks for the physics entity first: an entity with neither file has
    none, and its composite must not be read.
*/
void
SimpleEntity::OnBeginFrame()
{
    Physics::Entity* physicsEntity = this->GetPhysicsEntity();
    if (physicsEntity) {
        const Physics::Composite* composite = physicsEntity->GetComposite();
        // Copies the entity transform into a physics entity whose composite has no bodies, such as
        // the one built by SetupCollideMesh. A composite with bodies is not overwritten here.
        if (!composite || 0 == composite->GetNumBodies()) {
            physicsEntity->SetTransform(this->GetTransform());
        }
    }
    // The base frame work runs after the physics transform has been updated.
    Entity::OnBeginFrame();
}

//------------------------------------------------------------------------------
void
SimpleEntity::SetAttr(const kString& attrName, const kVariant& value)
{
    this->attrs->AddAttr(attrName, value);
}

//------------------------------------------------------------------------------
const kVariant*
SimpleEntity::GetAttr(const char* attrName) const
{
    return this->attrs->FindOwnAttr(attrName);
}

//------------------------------------------------------------------------------
void
SimpleEntity::CreateDbEntity()
{
}

//------------------------------------------------------------------------------
void
SimpleEntity::CreateGraphicsEntities()
{
    kArray<Ptr<Graphics::Entity>> entities;
    // A collide-mesh-only entity has a physics entity but fails the composite check, so it gets
    // segments like a file-less one.
    if (this->GetPhysicsEntity() && this->HasCompositeFile()) {
        entities = PhysicsGfxUtil::CreateGraphics(this->GetPhysicsEntity());
    } else {
        // Segments take the entity transform when they are created.
        entities = SegmentedGfxUtil::CreateGraphicsEntities(this->GetEntityName(), this->GetTransform());
    }
    for (int i = 0; i < entities.Size(); i++) {
        this->AddGraphicsEntity(entities[i]);
    }
}

//------------------------------------------------------------------------------
/**
    Segments are attached when made. A composite whose bodies name no model
    shows the resource as one entity, as the passive entity does.
*/
void
SimpleEntity::SetupGraphicsEntities()
{
    // Segmented entities stop here. Only the composite path needs further setup.
    if (!this->GetPhysicsEntity() || !this->HasCompositeFile()) {
        return;
    }
    const kString name = this->GetEntityName();
    // On false, the first entity from PhysicsGfxUtil::CreateGraphics shows the resource named
    // after the entity.
    if (!PhysicsGfxUtil::SetupGraphicsEntities(name, this->GetPhysicsEntity(), this->GetGraphicsEntities())) {
        Graphics::Entity* graphicsEntity = this->GetGraphicsEntityAt(0);
        graphicsEntity->SetResourceName(name);
        graphicsEntity->SetTransform(this->GetTransform());
        Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
        k_assert2(graphicsLevel, "graphicsLevel");
        graphicsLevel->AttachEntity(graphicsEntity);
    }
}

//------------------------------------------------------------------------------
void
SimpleEntity::CreatePhysicsEntity()
{
    // With neither file no physics entity is made, and the later composite branches test for null.
    if (this->HasCompositeFile() || this->HasCollideMeshFile()) {
        this->SetPhysicsEntity(kNew(Physics::Entity));
    }
}

//------------------------------------------------------------------------------
void
SimpleEntity::SetupPhysicsEntity()
{
    Physics::Entity* physicsEntity = this->GetPhysicsEntity();
    k_assert2(physicsEntity, "this->physicsEntity");
    // The composite file wins when both files exist.
    if (this->HasCompositeFile()) {
        physicsEntity->SetCompositeName(this->GetEntityName());
        physicsEntity->SetTransform(this->GetTransform());
        // The unique id as user data lets physics contacts find the entity through the server's
        // index.
        physicsEntity->SetUserData(uint(this->GetUniqueId()));
        PhysicsLevel()->AttachEntity(physicsEntity);
    } else {
        this->SetupCollideMesh();
    }
}

//------------------------------------------------------------------------------
void
SimpleEntity::SetupCollideMesh()
{
    Physics::Entity* physicsEntity = this->GetPhysicsEntity();
    Physics::Server* physicsServer = Physics::Server::Instance();
    // Collide meshes always use the "Soil" material, and the file comes from the entity name.
    Ptr<Physics::MeshShape> shape =
        physicsServer->CreateMeshShape(this->GetTransform(), Physics::MaterialTable::StringToMaterial("Soil"),
                                       FileName("meshes:%s_c_0.kvx2", this->GetEntityName()));
    shape->SetUserData(uint(this->GetUniqueId()));
    shape->SetEntity(physicsEntity);
    Ptr<Physics::Composite> composite = physicsServer->CreateComposite();
    // Declares one shape and adds exactly that one before closing the list.
    composite->BeginShapes(1);
    composite->AddShape(shape);
    composite->EndShapes();
    physicsEntity->SetUserData(uint(this->GetUniqueId()));
    physicsEntity->SetComposite(composite);
    physicsEntity->SetTransform(this->GetTransform());
    // Attached only after the composite, transform and user data are set.
    PhysicsLevel()->AttachEntity(physicsEntity);
}

//------------------------------------------------------------------------------
void
SimpleEntity::CreateMotionController()
{
    // Same test as CreateGraphicsEntities, so physics-driven graphics always pair with
    // PassiveMotion.
    if (this->GetPhysicsEntity() && this->HasCompositeFile()) {
        this->SetMotionController(kNew(Control::PassiveMotion));
    } else {
        this->CreateAnimMotion();
    }
}

//------------------------------------------------------------------------------
void
SimpleEntity::SetupMotionController()
{
    // Dispatches on the controller type chosen in CreateMotionController; PassiveMotion takes the
    // base setup.
    if (this->GetMotionController()->IsA(Control::AnimMotionController::RTTI)) {
        this->StartAnimMotion();
    } else {
        Entity::SetupMotionController();
    }
}

//------------------------------------------------------------------------------
void
SimpleEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::GraphicsController));
}

} // namespace Game
