#include "game/game/rsturrententity.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "game/scplayerentity.h"
#include "physics/shape.h"

TOLL_IMPLEMENT_RTTI(Game::RsTurrentEntity, Game::ScTurrentEntity)

namespace Game
{

namespace
{
const int GatlingSlot = 17;
const int OtherTurretSlot = 18;
const int DeathScore = 10;
const float CeilingDrop = 6.0f;
const float Range = 70.0f;
const float PassedZ = -5.0f;
const double OpenDelay = 0.8;
} // namespace

//------------------------------------------------------------------------------
RsTurrentEntity::RsTurrentEntity() :
    state(0),
    inRange(false),
    turretKind(1),
    direction(NW),
    nextShotTime(0.0),
    points(0),
    collideBoxOffset(0.0f, 0.0f, 0.0f)
{
}

//------------------------------------------------------------------------------
RsTurrentEntity::~RsTurrentEntity()
{
}

//------------------------------------------------------------------------------
RsTurrentEntity::Direction
RsTurrentEntity::GetDirectionOfName(const kString& name)
{
    if (name == "NO") {
        return NO;
    }
    if (name == "SO") {
        return SO;
    }
    if (name == "SW") {
        return SW;
    }
    return NW;
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::OnAttachToLevel(Level* l)
{
    ScTurrentEntity::OnAttachToLevel(l);
    this->state = 0;
    if (this->HasRowAttr("Hitpoints")) {
        this->hitpoints = this->GetRowAttr("Hitpoints").GetFloat();
    }
    if (this->HasRowAttr("Explosion")) {
        this->explosion = this->GetRowAttr("Explosion").GetString();
    }
    if (this->HasRowAttr("Points")) {
        this->points = this->GetRowAttr("Points").GetInt();
    }
    if (this->HasRowAttr("CollideBoxOffset")) {
        this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
    }
    this->direction = GetDirectionOfName(this->HasRowAttr("Direction") ? this->GetRowAttr("Direction").GetString() : "");
    if (SO == this->direction || SW == this->direction) {
        this->collideBoxOffset.y -= CeilingDrop;
    }
    this->turretKind = Db::Locator(this->GetDbLocation()).GetRowId() == "Gatling" ? 0 : 1;
    this->SetKind("NPC");
    RsServer::Instance()->AddEnemy();
}

//------------------------------------------------------------------------------
/**
    "W" turrets face the coming player and close once he is past them; "O"
    turrets open once he is past and stay open.
*/
void
RsTurrentEntity::UpdateRange(const vector3& playerPosition)
{
    const vector3 d = this->GetTransform().GetTranslation() - playerPosition;
    if (NO == this->direction || SO == this->direction) {
        if (d.z < 0.0f) {
            this->inRange = true;
        }
        return;
    }
    if (d.z >= PassedZ) {
        this->inRange = d.Len() <= Range;
        return;
    }
    this->inRange = false;
    this->state = 0;
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::UpdateState(double now)
{
    if (0 == this->state && this->inRange) {
        this->state = 1;
        this->nextShotTime = now + OpenDelay;
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::OnBeginFrame()
{
    ScTurrentEntity::OnBeginFrame();
    RsServer* rules = RsServer::Instance();
    if (this->IsPaused() || this->dying || !rules->HasPlayer() || !this->IsOnScreen()) {
        return;
    }
    this->UpdateRange(rules->GetPlayer()->GetTransform().GetTranslation());
    this->UpdateState(rules->GetTime());
}

//------------------------------------------------------------------------------
/**
    Runs once: a dying turret neither scores nor counts again.
*/
void
RsTurrentEntity::OnMoveAfter()
{
    ScTurrentEntity::OnMoveAfter();
    if (this->dying) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    if (this->hitpoints <= 0.0f) {
        rules->AddScore(DeathScore);
        rules->RegisterKill(this->IsGatling() ? GatlingSlot : OtherTurretSlot, this->points);
        this->dying = true;
        this->SpawnExplosion();
        rules->MarkForRemoval(this);
        return;
    }
    if (this->collideShape) {
        matrix44 m = this->GetTransform();
        m.SetTranslation(m.GetTranslation() + this->collideBoxOffset);
        this->collideShape->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::TakeDamage(int n)
{
    if (!this->immortal && !this->dying && this->IsOnScreen()) {
        this->hitpoints -= float(n);
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::SpawnExplosion()
{
    matrix44 m = this->GetTransform();
    vector3 position = m.GetTranslation();
    position.y += (NO == this->direction || NW == this->direction) ? 5.0f : -5.0f;
    m.SetTranslation(position);
    RsServer* rules = RsServer::Instance();
    rules->CreateEffect(this->explosion, m);
    rules->PlayNamedSound("TurrentExplosion");
}

} // namespace Game
