/*
 * Turns a kGameData into the tree's files: the tables as spreadsheets, each level as a level file,
 * and each of a level's paths as an animation. Every file goes through WriteFile, which opens a
 * kContentFile, writes the whole text and commits it. Table names come from the "tables:"
 * constants below, and level and path names from each level's file and anim fields. kWriteGameData
 * writes the tables first, then each level followed by its paths, and writes nothing more after
 * the first failure.
 */
#include "kdatatree.h"
#include "content/kanimwriter.h"
#include "content/kcontentfile.h"
#include "content/kdbtablewriter.h"
#include "content/kgameassigns.h"
#include "content/kspreadsheetwriter.h"
#include "game/loader/rsgameschema.h"
#include "kernel/kfileserver2.h"

#include <cstdio>

const char* const kDbFile = "tables:db.xml";
const char* const kEffectsFile = "tables:effects.xml";
const char* const kSoundFile = "tables:sound.xml";
const char* const kLocaleFile = "tables:locale.xml";
const char* const kMaterialsFile = "tables:materials.xml";

namespace
{

// The && chain short-circuits: if Open fails, Write and Commit are skipped, and if Write fails,
// Commit is skipped, so a file is only committed after all of its text was written.
bool WriteFile(const std::string& name, const std::string& text)
{
    kContentFile file;
    return file.Open(kString(name.c_str())) && file.Write(text.data(), int(text.size())) && file.Commit();
}

void AddPlainSheet(kSpreadsheetWriter& w, const kDataTable& table)
{
    // The first row holds the column names, followed by one row per data row in table order.
    w.Sheet(table.GetName()).Row(table.GetColumns());
    for (int r = 0; r < table.GetNumRows(); r++) {
        w.Row(table.GetRow(r));
    }
}

std::string PlainSheet(const kDataTable& table)
{
    kSpreadsheetWriter w;
    AddPlainSheet(w, table);
    return w.ToString();
}

// Each column is paired with its type by index, so every table's GetTypes() must be at least as
// long as its GetColumns(). One database sheet is written per table, in the order of
// data.dbTables.
std::string Database(const kGameData& data)
{
    kSpreadsheetWriter w;
    for (const kDataTable& table : data.dbTables) {
        std::vector<kDbTableWriter::Column> columns;
        for (size_t c = 0; c < table.GetColumns().size(); c++) {
            columns.push_back({ table.GetColumns()[c], table.GetTypes()[c] });
        }
        kDbTableWriter::Table(w, table.GetName(), columns);
        for (int r = 0; r < table.GetNumRows(); r++) {
            w.Row(table.GetRow(r));
        }
    }
    return w.ToString();
}

std::string Level(const kLevelData& level)
{
    kLevelWriter w;
    for (const kLevelWriter::Object& o : level.objects) {
        w.AddObject(o);
    }
    for (const kLevelWriter::Light& l : level.lights) {
        w.AddLight(l);
    }
    return w.ToString();
}

/// One group: the keyed translation, a fixed rotation and scale, held at
/// both ends.
std::string Path(const kLevelPath& path)
{
    kAnimWriter w;
    kAnimWriter::Group g;
    g.startKey = path.startKey;
    // Only translation is keyed, with one key per point (stride 1). Rotation and scale take their
    // constValue. Clamp holds the first key before the path starts and the last key after it ends.
    g.numKeys = int(path.points.size());
    g.keyStride = 1;
    g.keyTime = path.keyTime;
    g.loopType = kAnimWriter::Clamp;
    kAnimWriter::Curve translation;
    translation.ipolType = kAnimWriter::Linear;
    translation.firstKeyIndex = 0;
    kAnimWriter::Curve rotation;
    rotation.constValue = path.rotation;
    kAnimWriter::Curve scale;
    scale.constValue = vector4(1.0f, 1.0f, 1.0f, 1.0f);
    g.curves = { translation, rotation, scale };
    w.groups.push_back(g);
    for (const vector3& p : path.points) {
        // w is 0 because the keys hold positions. Key i belongs to points[i], which matches
        // firstKeyIndex 0 of the translation curve.
        w.keys.push_back(vector4(p.x, p.y, p.z, 0.0f));
    }
    return w.ToKanim2();
}

} // namespace

void kSetDataAssigns(const std::string& root)
{
    kSetGameAssigns(root);
}

bool kWriteGameTables(const kGameData& data)
{
    // The materials sheet is built before any file is written, and it is written last.
    kSpreadsheetWriter materials;
    data.materials.Write(materials);
    // Writes stop at the first file that fails, and any files written before it stay on disk.
    return WriteFile(kDbFile, Database(data)) && WriteFile(kEffectsFile, PlainSheet(data.effects)) &&
           WriteFile(kSoundFile, PlainSheet(data.sounds)) && WriteFile(kLocaleFile, PlainSheet(data.locale)) &&
           WriteFile(kMaterialsFile, materials.ToString());
}

bool kWriteGameData(const kGameData& data)
{
    // Because of ok && WriteFile, once a write fails no further level or path files are attempted,
    // but the loops still run to the end.
    bool ok = kWriteGameTables(data);
    for (const kLevelData& level : data.levels) {
        ok = ok && WriteFile(level.file, Level(level));
        for (const kLevelPath& path : level.paths) {
            ok = ok && WriteFile(path.anim, Path(path));
        }
    }
    return ok;
}
