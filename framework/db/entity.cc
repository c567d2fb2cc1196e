/*
 * The attribute record of a game entity keeps its own attributes in insertion order, in front of a
 * Locator that points into a database row. Lookups check the own attributes first and fall back to
 * the row. Activate and Deactivate bracket the entity's life, and activation resolves the location
 * once, up front.
 */
#include "db/entity.h"

TOLL_IMPLEMENT_RTTI(Db::Entity, Foundation::RefCounted)

namespace Db
{

//------------------------------------------------------------------------------
Entity::Entity() :
    isActive(false)
{
}

//------------------------------------------------------------------------------
Entity::~Entity()
{
    k_assert(!this->isActive);
}

//------------------------------------------------------------------------------
void
Entity::Activate()
{
    k_assert(!this->isActive);
    // Resolving the location here makes a bad location fail at activation, with its reason,
    // instead of on the first attribute read.
    if (!this->locator.IsValid()) {
        kError("Db::Entity: Invalid database entry '%s'!\n(%s)\n", this->locator.GetString().Get(),
               this->locator.GetFailure().Get());
    }
    this->isActive = true;
}

//------------------------------------------------------------------------------
void
Entity::Deactivate()
{
    k_assert(this->isActive);
    this->isActive = false;
}

//------------------------------------------------------------------------------
void
Entity::SetLocation(const kString& location)
{
    this->locator.Set(location);
}

//------------------------------------------------------------------------------
void
Entity::AddAttr(const kString& name, const kVariant& value)
{
    Attr attr;
    attr.name = name;
    attr.value = value;
    // Appends even when the name already exists; FindOwnAttr returns the first match, so a later
    // value of the same name is never seen.
    this->attrs.Append(attr);
}

//------------------------------------------------------------------------------
const kVariant*
Entity::FindOwnAttr(const char* name) const
{
    k_assert(name);
    for (int i = 0; i < this->attrs.Size(); i++) {
        if (this->attrs[i].name == name) {
            return &this->attrs[i].value;
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
bool
Entity::HasAttr(const char* name) const
{
    return this->FindOwnAttr(name) || this->locator.HasAttr(name);
}

//------------------------------------------------------------------------------
const kVariant&
Entity::GetAttr(const char* name) const
{
    const kVariant* own = this->FindOwnAttr(name);
    // An own attribute shadows the row's column of the same name.
    return own ? *own : this->locator.GetAttr(name);
}

} // namespace Db
