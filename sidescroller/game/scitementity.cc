/*
 * Implements a pickup whose behaviour comes from its database row. SetupGraphicsEntities reads
 * value, type, speed and lifetime, picks a random drift direction and starts the lifetime clock.
 * OnAttachToLevel builds the collide box and reads the fall speed, the depth and the flags. Each
 * OnBeginFrame, a moving item is either marked for removal through HasExpired or tested against
 * scenery and moved. Move combines speedFactor, baseDirection, the fall speed and the server's
 * magnet, and Push changes speedFactor and baseDirection for later frames. Every frame then sets x
 * back to the depth recorded at attach.
 */
#include "game/scitementity.h"
#include "control/animmotioncontroller.h"
#include "game/scanimmotioncontroller.h"
#include "game/scplayerentity.h"
#include "game/scserver.h"
#include "game/scsimpleentity.h"
#include "graphics/entity.h"
#include "physics/contactpoint.h"
#include "physics/filterset.h"
#include "physics/shape.h"


TOLL_IMPLEMENT_RTTI(Game::ScItemEntity, Game::ScPassiveEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScItemEntity::ScItemEntity() :
    value(0.0f),
    lifetime(0.0f),
    speed(0.0f),
    speedFactor(0.0f),
    fallSpeed(0.0f),
    type("Other"),
    spawnTime(0.0),
    stuck(false),
    fixedDepth(0.0f),
    moves(true),
    bonusItem(false)
{
    // kind is an inherited member, so it is set in the body rather than in the initializer list.
    this->kind = "Item";
}

//------------------------------------------------------------------------------
ScItemEntity::~ScItemEntity()
{
}

//------------------------------------------------------------------------------
void
ScItemEntity::CreateGraphicsEntities()
{
    // SetupGraphicsEntities asserts that at least one graphics entity exists, so this has to run
    // before it.
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
void
ScItemEntity::SetupGraphicsEntities()
{
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    // Lifetime is compared with server time differences in HasExpired. Speed is in hundredths and
    // sets the floor that Move slows speedFactor down to; a Speed of 50 gives a floor of 0.5.
    this->lifetime = this->GetRowAttr("Lifetime").GetFloat();
    this->value = this->GetRowAttr("Value").GetFloat();
    this->type = this->GetRowAttr("Type").GetString();
    this->speed = this->GetRowAttr("Speed").GetFloat();

    // Up and toward positive z, at random.
    vector3 direction(0.0f, float(kRand()), float(kRand()));
    // Normalizing gives unit length whatever range kRand returns. For example, draws of 3 and 4
    // give (0, 0.6, 0.8), which the next line scales to (0, 0.006, 0.008).
    direction.Normalize();
    this->baseDirection = direction * 0.01f;
    // The drift starts at full factor, and Move lowers it by 0.01 each frame toward the row's
    // speed.
    this->speedFactor = 1.0f;
    this->driftDirection = this->baseDirection;

    Entity::SetupGraphicsEntities();
    // The lifetime clock starts here, after the base setup.
    this->spawnTime = ScServer::Instance()->GetTime();
}

//------------------------------------------------------------------------------
void
ScItemEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    this->CreateCollideShape(this->GetRowAttr("CollideBox").GetVector3());
    this->fallSpeed = this->GetRowAttr("SpeedY").GetFloat();
    this->TagCollideShape();
    // The depth is captured once at attach, and OnBeginFrame restores it every frame.
    this->fixedDepth = this->GetTransform().GetTranslation().x;
    this->moves = this->GetRowAttr("Moves").GetBool();
    // Move adds this offset to the collide shape's translation only; the entity's own position
    // does not include it.
    this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
    this->bonusItem = this->GetRowAttr("CloudlordItem").GetBool();
    // The score and the image come when the item is attached, not when it is picked up.
    if (this->bonusItem) {
        ScServer* server = ScServer::Instance();
        server->OnScreenImage("Cloudlord");
        server->AddScore(500);
    }
}

//------------------------------------------------------------------------------
void
ScItemEntity::CreateMotionController()
{
    // Without an "anim" attribute there is no controller, so SetupMotionController has nothing to
    // play.
    if (!this->HasRowAttr("anim")) {
        return;
    }
    Control::ScAnimMotionController* controller = kNew(Control::ScAnimMotionController);
    controller->SetAnimName(this->GetRowAttr("anim").GetString());
    this->SetMotionController(controller);
}

//------------------------------------------------------------------------------
void
ScItemEntity::SetupMotionController()
{
    Entity::SetupMotionController();
    Control::Motion* controller = this->GetMotionController();
    // The type check means only a controller created by CreateMotionController is started.
    if (controller && controller->IsA(Control::ScAnimMotionController::RTTI)) {
        static_cast<Control::ScAnimMotionController*>(controller)->Play();
    }
}

//------------------------------------------------------------------------------
bool
ScItemEntity::HasExpired() const
{
    const ScServer* server = ScServer::Instance();
    // For example, with a lifetime of 10 and a spawn at time 3.0, the item expires at time 13.5
    // because 10.5 > 10. Leaving the screen beyond the margin of 5 expires it earlier.
    return !server->IsOnScreenMargin(this, 5.0f) || server->GetTime() - this->spawnTime > this->lifetime;
}

//------------------------------------------------------------------------------
void
ScItemEntity::OnBeginFrame()
{
    // Items with Moves false skip expiry, collision and motion entirely.
    if (this->moves) {
        if (this->HasExpired()) {
            this->MarkForRemoval();
        } else {
            this->CheckCollisions();
            this->Move();
        }
    }
    ScPassiveEntity::OnBeginFrame();
    matrix44 m = this->GetTransform();
    vector3 pos = m.GetTranslation();
    // Whatever Move or the base class did to x, the depth reverts to its attach value.
    pos.x = this->fixedDepth;
    m.SetTranslation(pos);
    this->SetTransform(m);
}

//------------------------------------------------------------------------------
void
ScItemEntity::CheckCollisions()
{
    // Once stuck, the item is not tested again; only the magnet in Move clears the flag.
    if (this->stuck || nullptr == this->collideShape) {
        return;
    }
    // The query skips the item's own box; the set names physics entities.
    const Physics::FilterSet filter;
    kArray<Physics::ContactPoint> contacts;
    this->collideShape->Collide(filter, contacts);
    const Server* server = Server::Instance();
    // At most MaxContacts (16) contacts are examined.
    const int n = contacts.Size() < MaxContacts ? contacts.Size() : MaxContacts;
    for (int i = 0; i < n; i++) {
        // userData carries the unique id of the physics entity that was hit.
        const Entity* entity = server->FindEntityByUniqueId(int(contacts[i].userData));
        // The first scenery contact other than the item itself sticks it and ends the scan.
        if (entity && entity != this && ScSimpleEntity::IsScenery(entity)) {
            this->stuck = true;
            return;
        }
    }
}

//------------------------------------------------------------------------------
vector3
ScItemEntity::Scaled(const vector3& direction) const
{
    vector3 d = direction;
    // x is left unchanged. Move passes a unit vector, so the per-frame drift in y and z is
    // speedFactor/100 long; a factor of 1.0 gives 0.01.
    d.y *= this->speedFactor / 100.0f;
    d.z *= this->speedFactor / 100.0f;
    return d;
}

//------------------------------------------------------------------------------
/**
    The magnet needs a player to fly to; without one it neither frees nor
    pulls the item.
*/
void
ScItemEntity::Move()
{
    ScServer* server = ScServer::Instance();
    const bool pulled = server->GetSuckItems() && server->HasPlayer();
    if (pulled) {
        // The magnet frees a stuck item before the stuck test below, so pulled items always move.
        this->stuck = false;
    }
    if (this->stuck || this->IsPaused()) {
        return;
    }
    // Slows down by one step a frame until it reaches its row's speed.
    if (this->speedFactor - 0.01f > this->speed * 0.01f) {
        this->speedFactor -= 0.01f;
    }
    vector3 pos = this->GetTransform().GetTranslation();
    if (pulled) {
        vector3 toPlayer = server->GetPlayer()->GetTransform().GetTranslation() - pos;
        toPlayer.Normalize();
        // The pull step is 0.1 times the frame factor long, independent of speedFactor.
        this->driftDirection = toPlayer * (0.1f * server->GetFrameFactor());
    } else {
        // baseDirection is normalized again here, so only its direction matters, not the scaled
        // length that Push stores.
        vector3 d = this->baseDirection;
        d.Normalize();
        this->driftDirection = this->Scaled(d);
    }
    pos += this->driftDirection;
    // The fall is applied on top of any drift, including a magnet pull.
    pos.y -= this->fallSpeed;
    matrix44 m = this->GetTransform();
    m.SetTranslation(pos);
    this->SetTransform(m);
    if (this->collideShape) {
        matrix44 shapeTransform = m;
        shapeTransform.SetTranslation(pos + this->collideBoxOffset);
        this->collideShape->SetTransform(shapeTransform);
    }
}

//------------------------------------------------------------------------------
void
ScItemEntity::Push(const vector3& direction, float bulletSpeed)
{
    // For example, a bullet speed of 10 adds 0.2 to the factor, which Move then decays by 0.01 per
    // frame back toward the floor.
    this->speedFactor += bulletSpeed * 0.02f;
    // Subtracting the bullet direction turns the drift away from the shot.
    vector3 d = this->baseDirection - direction;
    d.Normalize();
    this->baseDirection = this->Scaled(d);
}

//------------------------------------------------------------------------------
void
ScItemEntity::GetType(kString& outType) const
{
    outType = this->type;
}

void
ScItemEntity::MarkForRemoval()
{
    // Removal is left to the server instead of happening immediately.
    ScServer::Instance()->MarkForRemoval(this);
}

} // namespace Game
