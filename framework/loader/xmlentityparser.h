#ifndef TOLL_LOADER_XMLENTITYPARSER_H
#define TOLL_LOADER_XMLENTITYPARSER_H
//------------------------------------------------------------------------------
/**
    @class Game::XmlEntityParser
    Reads a level file's "Object" element into a new, detached game entity.
    Its "loc" is the entity's database location, three names separated by
    colons (database, table, row id); the table names the entity type the
    game server makes. "name", "pos", "rot" (a quaternion x y z w) and
    "scale" give the name and the transform; the scale is read only for the
    table "Simple" and for rows whose "AllowScale" is true. An attribute
    named like a column of the located table overrides that column for this
    entity, read as the column's type; "anim" becomes the attribute "anim".

    An entity with a database entity must have a location that exists: the
    database, the table and the row. The database entity is activated when
    the entity is attached to its level.
*/
#include "loader/xmlnodeparser.h"
#include "foundation/ptr.h"
#include "game/entity.h"

namespace Db
{
class Locator;
}

namespace Game
{

class XmlEntityParser : public Loader::XmlNodeParser
{
public:
    /// Asserts an "Object" element.
    explicit XmlEntityParser(const TiXmlElement* element);
    /// False, with the reason in GetError, for a missing or malformed
    /// location, a location that does not exist or an unreadable attribute.
    bool Parse();
    /// The entity made by Parse (null before, or when the location is bad).
    Entity* GetEntity() const;

private:
    /// The scale, where the entity may have one.
    vector3 ReadScale(const kString& tableName, const Db::Locator& locator);
    /// False when the location does not lead to a row.
    bool CheckLocation(const Db::Locator& locator);
    /// The attributes named like columns of the located table.
    void ReadOverrides(const Db::Locator& locator);

    Ptr<Entity> entity;
};

//------------------------------------------------------------------------------
inline Entity*
XmlEntityParser::GetEntity() const
{
    return this->entity.isvalid() ? this->entity.get() : nullptr;
}

} // namespace Game

#endif
