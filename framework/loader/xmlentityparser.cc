/*
 * Turns an "Object" element into a new game entity. Parse checks and splits "loc" and has the game
 * server create an entity of the table's type. It then reads the transform, with ReadScale
 * deciding whether "scale" counts. When a database entity exists, CheckLocation requires the row
 * to exist and ReadOverrides copies column attributes into that database entity. Problems are
 * recorded through Fail and collected by IsValid, and an entity created before a failure stays in
 * the parser for the caller.
 */
#include "loader/xmlentityparser.h"
#include "loader/xmlentityattrs.h"
#include "db/entity.h"
#include "db/locator.h"
#include "db/server.h"
#include "game/server.h"

#include <tinyxml.h>

#include <cstring>

namespace Game
{

namespace
{

/// Splits "database:table:row id" into three names, none of them empty.
bool SplitLocation(const kString& location, kString outParts[3])
{
    const char* text = location.Get();
    // Example: "db:Table:42" has colons at offsets 2 and 8, giving "db", "Table" (length 8-2-1=5)
    // and "42".
    const char* first = strchr(text, ':');
    const char* second = first ? strchr(first + 1, ':') : nullptr;
    // With fewer than two colons second is null; a third colon is refused, so a row id cannot
    // contain a colon.
    if (!second || strchr(second + 1, ':')) {
        return false;
    }
    outParts[0].Set(text, int(first - text));
    outParts[1].Set(first + 1, int(second - first - 1));
    outParts[2].Set(second + 1);
    // A location such as "db::42" splits but is refused here because its middle part is empty.
    return !outParts[0].IsEmpty() && !outParts[1].IsEmpty() && !outParts[2].IsEmpty();
}

} // namespace

//------------------------------------------------------------------------------
XmlEntityParser::XmlEntityParser(const TiXmlElement* element) :
    XmlNodeParser(element)
{
    k_assert(0 == strcmp(element->Value(), "Object"));
}

//------------------------------------------------------------------------------
bool
XmlEntityParser::Parse()
{
    // Parse runs once per parser; a second call asserts because the entity is already set.
    k_assert(!this->entity.isvalid());
    const kString location = this->GetString("loc", "");
    kString parts[3];
    if (location.IsEmpty()) {
        this->Fail("has no loc");
        return false;
    }
    if (!SplitLocation(location, parts)) {
        this->Fail("loc '" + location + "' is not database:table:row id");
        return false;
    }
    // The middle part, the table name, picks the entity type, so the entity exists before the
    // location is checked against the database.
    this->entity = Server::Instance()->CreateEntity(parts[1]);
    k_assert(this->entity.isvalid());
    this->entity->SetName(this->GetString("name", ""));
    this->entity->SetDbLocation(location);

    // The locator is built even when no database entity follows, because ReadScale consults its
    // "AllowScale".
    const Db::Locator locator(location);
    const vector3 pos = this->GetVector3("pos", vector3(0.0f, 0.0f, 0.0f));
    const vector4 rot = this->GetVector4("rot", vector4(0.0f, 0.0f, 0.0f, 1.0f));
    const vector3 scale = this->ReadScale(parts[1], locator);

    this->entity->CreateDbEntity();
    // The location must exist and overrides are read only when CreateDbEntity produced a database
    // entity; an entity without one skips both.
    if (this->entity->GetDbEntity()) {
        if (!this->CheckLocation(locator)) {
            // Returning here leaves the entity with its default transform and no "anim".
            return false;
        }
        this->ReadOverrides(locator);
    }

    this->entity->SetTransform(ComposeTransform(scale, rot, pos));
    ReadAnimAttr(*this, this->entity);
    // The attribute reads above do not stop Parse, so IsValid gathers whatever they reported.
    return this->IsValid();
}

//------------------------------------------------------------------------------
vector3
XmlEntityParser::ReadScale(const kString& tableName, const Db::Locator& locator)
{
    const vector3 unit(1.0f, 1.0f, 1.0f);
    // "Simple" always allows a scale; otherwise "AllowScale" must be a Bool and true, so an Int 1
    // or a String "true" does not allow one.
    bool allowed = tableName == "Simple";
    if (!allowed && locator.HasAttr("AllowScale")) {
        const kVariant& allowScale = locator.GetAttr("AllowScale");
        allowed = kVariant::Bool == allowScale.GetType() && allowScale.GetBool();
    }
    // When scale is not allowed, a "scale" attribute is ignored without a message and the unit
    // scale is used.
    return allowed ? this->GetVector3("scale", unit) : unit;
}

//------------------------------------------------------------------------------
bool
XmlEntityParser::CheckLocation(const Db::Locator& locator)
{
    const kString location = locator.GetString();
    // The checks go from database to table to row, so only the first missing part is reported.
    if (!locator.GetDatabase()) {
        this->Fail("loc '" + location + "': there is no database '" + locator.GetDatabaseName() + "'");
    } else if (!locator.GetTable()) {
        this->Fail("loc '" + location + "': there is no table '" + locator.GetTableName() + "'");
    } else if (!locator.IsValid()) {
        this->Fail("loc '" + location + "': table '" + locator.GetTableName() + "' has no row '" +
                   locator.GetRowId() + "'");
    }
    // Also false when an earlier attribute read failed, which stops Parse before the overrides.
    return this->IsValid();
}

//------------------------------------------------------------------------------
/**
    Each override is read as its column's type, whatever the row holds, so
    an empty cell can be overridden too.
*/
void
XmlEntityParser::ReadOverrides(const Db::Locator& locator)
{
    Db::Entity* dbEntity = this->entity->GetDbEntity();
    k_assert2(dbEntity, "dbentity");
    const Db::Table* table = locator.GetTable();
    const int row = locator.GetRow();
    // Only columns that the element names as attributes reach the database entity; the others get
    // no entry here.
    for (int col = 0; col < table->GetNumColumns(); col++) {
        const kString& column = table->GetColumnName(col);
        if (!this->HasAttr(column.Get())) {
            continue;
        }
        const kVariant::Type type = table->GetColumnType(col);
        // The row's value is the fallback only when it already has the column's type; otherwise
        // the type's zero is used, for example 0 for an Int column whose cell is empty.
        const kVariant& rowValue = table->GetValue(col, row);
        const bool rowTyped = rowValue.GetType() == type;
        kVariant value;
        switch (type) {
            case kVariant::Int:
                value.SetInt(this->GetInt(column.Get(), rowTyped ? rowValue.GetInt() : 0));
                break;
            case kVariant::Float:
                value.SetFloat(this->GetFloat(column.Get(), rowTyped ? rowValue.GetFloat() : 0.0f));
                break;
            case kVariant::Bool:
                value.SetBool(this->GetBool(column.Get(), rowTyped && rowValue.GetBool()));
                break;
            case kVariant::Vector3:
                value.SetVector3(this->GetVector3(column.Get(), rowTyped ? rowValue.GetVector3() : vector3()));
                break;
            case kVariant::Vector4:
                value.SetVector4(this->GetVector4(column.Get(), rowTyped ? rowValue.GetVector4() : vector4()));
                break;
            case kVariant::String:
                // Strings fall back to an empty string, never to the row's text.
                value.SetString(this->GetString(column.Get(), "").Get());
                break;
            default:
                // A column without a type holds no values.
                continue;
        }
        dbEntity->AddAttr(column, value);
    }
}

} // namespace Game
