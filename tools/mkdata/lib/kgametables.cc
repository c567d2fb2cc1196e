/*
 * Fills the data set's tables through four groups and makes each database table from the game's
 * schema, so a table's columns and the type row beneath them match what the game reads; a table
 * name the schema lacks, or an art name the art list lacks, ends the run with abort.
 */
#include "kgametables.h"
#include "content/kgameartlist.h"
#include "game/loader/rsgameschema.h"

#include <cstdio>
#include <cstdlib>

void kAddGameTables(kGameData& data)
{
    kAddPlayerTables(data);
    kAddEnemyTables(data);
    kAddWorldTables(data);
    kAddSideTables(data);
}

kDataTable& kNewDbTable(kGameData& data, const char* name)
{
    const Game::RsTableSchema* schema = Game::RsFindDbTable(name);
    if (!schema) {
        fprintf(stderr, "mkdata: the schema has no table '%s'\n", name);
        abort();
    }
    std::vector<std::string> columns;
    std::vector<std::string> types;
    for (int i = 0; i < schema->numColumns; i++) {
        columns.push_back(schema->columns[i].name);
        // The type names sit in the same order as the column names, one for each schema column.
        types.push_back(kTypeName(schema->columns[i].type));
    }
    data.dbTables.emplace_back(name, columns, types);
    return data.dbTables.back();
}

const char* kTypeName(kVariant::Type type)
{
    switch (type) {
        case kVariant::Int:     return "int";
        case kVariant::Float:   return "float";
        case kVariant::Bool:    return "bool";
        case kVariant::Vector3: return "vector3";
        case kVariant::Vector4: return "vector4";
        case kVariant::String:  return "string";
        default:                return "void";
    }
}

std::string kArtBox(const char* resource, float factor)
{
    const kArtResource* art = kFindArtResource(resource);
    if (!art) {
        fprintf(stderr, "mkdata: the art list has no resource '%s'\n", resource);
        abort();
    }
    // Each extent is scaled alike, so a factor of 0.8 turns a 10 × 4 × 6 box into 8 × 3.2 × 4.8.
    return kVectorCell(art->x * factor, art->y * factor, art->z * factor);
}
