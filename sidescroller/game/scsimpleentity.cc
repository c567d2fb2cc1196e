#include "game/scsimpleentity.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::ScSimpleEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScSimpleEntity::ScSimpleEntity()
{
}

//------------------------------------------------------------------------------
ScSimpleEntity::~ScSimpleEntity()
{
}

//------------------------------------------------------------------------------
void
ScSimpleEntity::CreateDbEntity()
{
}

//------------------------------------------------------------------------------
void
ScSimpleEntity::SetAttr(const kString& name, const kVariant& value)
{
    Db::Attr attr;
    attr.name = name;
    attr.value = value;
    this->attrs.Append(attr);
}

//------------------------------------------------------------------------------
const kVariant*
ScSimpleEntity::GetAttr(const char* name) const
{
    for (int i = 0; i < this->attrs.Size(); i++) {
        if (0 == std::strcmp(this->attrs[i].name.Get(), name)) {
            return &this->attrs[i].value;
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
bool
ScSimpleEntity::IsScenery(const Entity* entity)
{
    return entity->IsA(ScSimpleEntity::RTTI);
}

} // namespace Game
