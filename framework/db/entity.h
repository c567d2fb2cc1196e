#ifndef TOLL_DB_ENTITY_H
#define TOLL_DB_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Db::Entity
    The attribute record of a game entity: a database location and the
    entity's own attributes, which are searched before the located row (the
    level file's overrides, values set by the game). Activation checks that
    the location exists; an entity must be deactivated before it dies.
*/
#include "db/attr.h"
#include "db/locator.h"
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "util/kvariant.h"

namespace Db
{

class Entity : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Entity();
    /// Asserts that the entity is not active.
    virtual ~Entity();

    /// Asserts that it is inactive; a location that does not resolve is a
    /// fatal error naming it.
    virtual void Activate();
    /// Asserts that it is active.
    virtual void Deactivate();
    bool IsActive() const;

    /// Sets the location ("database:table:row id").
    void SetLocation(const kString& location);
    const Locator& GetLocator() const;

    /// Appends an own attribute; an earlier one of the same name stays first.
    void AddAttr(const kString& name, const kVariant& value);
    /// The first own attribute of that name, or null.
    const kVariant* FindOwnAttr(const char* name) const;
    int GetNumOwnAttrs() const;
    const Attr& GetOwnAttrAt(int index) const;

    /// True for an own attribute or a set value in the located row.
    bool HasAttr(const char* name) const;
    /// The first own attribute of that name, else the located row's value
    /// (fatal when the location does not resolve or lacks the column).
    const kVariant& GetAttr(const char* name) const;

private:
    Locator locator;
    bool isActive;
    kArray<Attr> attrs;
};

//------------------------------------------------------------------------------
inline bool
Entity::IsActive() const
{
    return this->isActive;
}

inline const Locator&
Entity::GetLocator() const
{
    return this->locator;
}

inline int
Entity::GetNumOwnAttrs() const
{
    return this->attrs.Size();
}

inline const Attr&
Entity::GetOwnAttrAt(int index) const
{
    return this->attrs[index];
}

} // namespace Db

#endif
