#include "game/sccharentity.h"
#include "application/app.h"
#include "game/sccharanimeventhandler.h"
#include "character/kcharacter2.h"

TOLL_IMPLEMENT_RTTI(Graphics::ScCharEntity, Graphics::CharEntity)

namespace Graphics
{

//------------------------------------------------------------------------------
ScCharEntity::ScCharEntity() :
    clock(0.0),
    owner(nullptr)
{
}

//------------------------------------------------------------------------------
ScCharEntity::~ScCharEntity()
{
}

//------------------------------------------------------------------------------
void
ScCharEntity::UpdateRenderContextVariables()
{
    if (Application::App::Instance()->IsPaused()) {
        return;
    }
    CharEntity::UpdateRenderContextVariables();
    const double t = this->clock + double(this->timeFactor) * this->frameTime;
    this->renderContext.GetVariable(this->timeVarHandle)->SetFloat(float(t));
    kCharacter2* character = this->GetCharacter();
    if (character) {
        character->EmitAnimEvents(float(t - this->frameTime), float(t));
    }
    this->clock = t;
}

//------------------------------------------------------------------------------
void
ScCharEntity::CreateAnimEventHandler()
{
    ScCharAnimEventHandler* handler = kNew(ScCharAnimEventHandler);
    if (this->owner) {
        handler->SetOwner(this->owner);
    }
    this->SetAnimEventHandler(handler);
}

//------------------------------------------------------------------------------
void
ScCharEntity::SetOwner(Game::ScNpcEntity* o)
{
    this->owner = o;
}

} // namespace Graphics
