/*
 * Holds the generator's in-memory data set. kDataTable keeps rows of text cells whose first cell
 * is the row id. RowWriter sets cells by column name and aborts on an unknown one, while reads by
 * name give an empty text for a missing column. kLevelPath interpolates a level object's keyed
 * positions over time. kGameData holds the database tables plus the effect, sound and locale
 * tables, whose columns come from the game schema, and finds tables and levels by name. The cell
 * helpers turn ints, floats, flags and vectors into cell text.
 */
#include "kgamedata.h"
#include "content/kcontenttext.h"
#include "game/loader/rsgameschema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

// Lets GetId and Cell return a reference even when there is no cell to refer to.
const std::string Empty;

/// The table of that name in a list, const or not.
template <class List>
auto FindTable(List& tables, const std::string& name) -> decltype(&tables[0])
{
    // Linear search that returns the first table with that name. The decltype makes the result
    // const exactly when the list is.
    for (auto& t : tables) {
        if (t.GetName() == name) {
            return &t;
        }
    }
    return nullptr;
}

// Copies the first count names of a schema column array.
std::vector<std::string> Names(const char* const* names, int count)
{
    return std::vector<std::string>(names, names + count);
}

} // namespace

kDataTable::kDataTable(const std::string& n, const std::vector<std::string>& cols,
                       const std::vector<std::string>& typeNames) :
    name(n),
    columns(cols),
    types(typeNames)
{
}

kDataTable::RowWriter::RowWriter(kDataTable& t, int r) :
    table(t),
    row(r)
{
}

// Looks the column up on every call, so it costs a scan of the column names. It returns the writer
// so calls chain.
kDataTable::RowWriter& kDataTable::RowWriter::Set(const std::string& column, const std::string& text)
{
    const int col = this->table.ColumnIndex(column);
    // A misspelt column stops the generator here, so it never writes a sheet missing a value.
    if (col < 0) {
        fprintf(stderr, "mkdata: table %s has no column '%s'\n", this->table.GetName().c_str(), column.c_str());
        abort();
    }
    // The writer holds a row index, not a reference, so it stays valid while later AddRow calls
    // grow rows.
    this->table.rows[size_t(this->row)][size_t(col)] = text;
    return *this;
}

// The new row has one cell per column, all empty except the first. In a table with no columns, the
// id is dropped.
kDataTable::RowWriter kDataTable::AddRow(const std::string& id)
{
    std::vector<std::string> cells(this->columns.size());
    if (!cells.empty()) {
        cells[0] = id;
    }
    this->rows.push_back(cells);
    return RowWriter(*this, int(this->rows.size()) - 1);
}

// Extra cells beyond the column count are cut off, and missing ones are padded with empty texts.
void kDataTable::AddCells(const std::vector<std::string>& cells)
{
    std::vector<std::string> row = cells;
    row.resize(this->columns.size());
    this->rows.push_back(row);
}

// An unknown column is ignored. Types are only erased when that many exist, since plain sheets
// have none.
void kDataTable::RemoveColumn(const std::string& column)
{
    const int col = this->ColumnIndex(column);
    if (col < 0) {
        return;
    }
    this->columns.erase(this->columns.begin() + col);
    if (size_t(col) < this->types.size()) {
        this->types.erase(this->types.begin() + col);
    }
    // Each row loses the same position, which keeps the cells aligned with the columns.
    for (std::vector<std::string>& r : this->rows) {
        r.erase(r.begin() + col);
    }
}

int kDataTable::ColumnIndex(const std::string& column) const
{
    const auto it = std::find(this->columns.begin(), this->columns.end(), column);
    return (it == this->columns.end()) ? -1 : int(it - this->columns.begin());
}

// With duplicate ids, only the first row can be found.
int kDataTable::FindRow(const std::string& id) const
{
    for (size_t r = 0; r < this->rows.size(); r++) {
        if (!this->rows[r].empty() && this->rows[r][0] == id) {
            return int(r);
        }
    }
    return -1;
}

// A row with no cells reads as an empty id.
const std::string& kDataTable::GetId(int row) const
{
    const std::vector<std::string>& r = this->rows[size_t(row)];
    return r.empty() ? Empty : r[0];
}

// A missing column gives an empty text instead of failing. Callers such as atof then read it as 0.
const std::string& kDataTable::Cell(int row, const std::string& column) const
{
    const int col = this->ColumnIndex(column);
    return (col < 0) ? Empty : this->rows[size_t(row)][size_t(col)];
}

//------------------------------------------------------------------------------
vector3 kLevelPath::At(float time) const
{
    if (this->points.empty()) {
        return vector3();
    }
    const float frame = std::max(0.0f, time / this->keyTime - float(this->startKey));
    const size_t i = size_t(frame);
    if (i + 1 >= this->points.size()) {
        return this->points.back();
    }
    const float t = frame - float(i);
    const vector3& a = this->points[i];
    const vector3& b = this->points[i + 1];
    return vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// Returns (startKey + n - 1) * keyTime. With startKey 1, four points and keyTime 2, that is 8. An
// empty path counts as one point, giving startKey * keyTime.
float kLevelPath::EndTime() const
{
    const size_t n = this->points.empty() ? 1 : this->points.size();
    return float(this->startKey + int(n) - 1) * this->keyTime;
}

// Returns the first path with that name, or null.
const kLevelPath* kLevelData::FindPath(const std::string& anim) const
{
    for (const kLevelPath& p : this->paths) {
        if (p.anim == anim) {
            return &p;
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
kGameData::kGameData() :
    effects("effects", Names(Game::RsEffectColumns, int(std::size(Game::RsEffectColumns)))),
    sounds("sound", Names(Game::RsSoundColumns, int(std::size(Game::RsSoundColumns)))),
    locale("locale", Names(Game::RsLocaleColumns, int(std::size(Game::RsLocaleColumns))))
{
}

// The pointer refers into dbTables and dangles once that vector reallocates, for example when
// another table is added.
kDataTable* kGameData::FindDbTable(const std::string& tableName)
{
    return FindTable(this->dbTables, tableName);
}

const kDataTable* kGameData::FindDbTable(const std::string& tableName) const
{
    return FindTable(this->dbTables, tableName);
}

// Returns the first level with that file name, or null.
const kLevelData* kGameData::FindLevel(const std::string& file) const
{
    for (const kLevelData& l : this->levels) {
        if (l.file == file) {
            return &l;
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
std::string kIntCell(int value)
{
    // Writes plain decimal digits with a leading minus for negatives.
    return std::to_string(value);
}

std::string kFloatCell(float value)
{
    // The float's formatting is whatever kFloatText produces.
    return kFloatText(value);
}

std::string kBoolCell(bool value)
{
    // Writes lowercase "true" or "false".
    return value ? "true" : "false";
}

std::string kVectorCell(float x, float y, float z)
{
    // The vector's text is whatever kVectorText writes for the three components.
    return kVectorText({ x, y, z });
}
