#ifndef K_GAMEDATA_H
#define K_GAMEDATA_H
//------------------------------------------------------------------------------
/**
    The game's data set in memory, as the generator builds it and as the
    check reads it back from a tree: the database tables, the effect, sound
    and locale tables as text cells, the physics materials, and the levels
    with the paths their objects follow. Cells hold the text a spreadsheet
    holds; whether it fits its column is the check's business (kDataCheck).

    kDataTable's rows are indexed by their first cell, the row id.
*/
#include "content/klevelwriter.h"
#include "content/kmaterialtablewriter.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"

#include <string>
#include <vector>

class kDataTable
{
public:
    /// A table of those columns; types are left empty for plain sheets.
    kDataTable(const std::string& name, const std::vector<std::string>& columns,
               const std::vector<std::string>& types = {});

    /// Sets cells of one row by column name; a column the table lacks is a
    /// fault of the generator and stops it.
    class RowWriter
    {
    public:
        RowWriter(kDataTable& table, int row);
        RowWriter& Set(const std::string& column, const std::string& text);

    private:
        kDataTable& table;
        int row;
    };

    /// Appends a row whose first cell is the id and the others empty.
    RowWriter AddRow(const std::string& id);
    /// A row of all cells in column order.
    void AddCells(const std::vector<std::string>& cells);
    /// Drops a column with its cells (for fixtures of broken data).
    void RemoveColumn(const std::string& column);

    const std::string& GetName() const { return this->name; }
    const std::vector<std::string>& GetColumns() const { return this->columns; }
    /// The type names of the columns, empty when the table has none.
    const std::vector<std::string>& GetTypes() const { return this->types; }
    int GetNumRows() const { return int(this->rows.size()); }
    int ColumnIndex(const std::string& column) const;
    /// The first row of that id, -1 when none.
    int FindRow(const std::string& id) const;
    const std::string& GetId(int row) const;
    /// The cell, or an empty text when the table lacks the column.
    const std::string& Cell(int row, const std::string& column) const;
    const std::vector<std::string>& GetRow(int row) const { return this->rows[size_t(row)]; }
    std::vector<std::string>& GetRow(int row) { return this->rows[size_t(row)]; }

private:
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> rows;
};

/// A path an object follows: a translation per key, a fixed orientation,
/// held at its first point for startKey keys ("anims:" + file).
struct kLevelPath
{
    std::string anim;
    float keyTime = 1.0f;
    int startKey = 0;
    vector4 rotation = vector4(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<vector3> points;

    /// The position at a time of the level, held before and after the keys.
    vector3 At(float time) const;
    /// The time of the last key.
    float EndTime() const;
};

struct kLevelData
{
    /// "levels:" + the file name.
    std::string file;
    std::vector<kLevelWriter::Object> objects;
    std::vector<kLevelWriter::Light> lights;
    /// The paths the objects' "anim" attributes name.
    std::vector<kLevelPath> paths;

    const kLevelPath* FindPath(const std::string& anim) const;
};

struct kGameData
{
    kGameData();

    std::vector<kDataTable> dbTables;
    kDataTable effects;
    kDataTable sounds;
    kDataTable locale;
    kMaterialTableWriter materials;
    std::vector<kLevelData> levels;

    kDataTable* FindDbTable(const std::string& name);
    const kDataTable* FindDbTable(const std::string& name) const;
    const kLevelData* FindLevel(const std::string& file) const;
};

//--- cell texts ----------------------------------------------------------------
std::string kIntCell(int value);
std::string kFloatCell(float value);
std::string kBoolCell(bool value);
std::string kVectorCell(float x, float y, float z);

#endif
