/*
 * Reads a written data tree back into a kGameData with the engine's own readers, collecting
 * problems instead of stopping at the first one. kReadGameData reads the database spreadsheet,
 * then the effects, sound and locale tables, then each entry of the game's level table in order.
 * Spreadsheets go through OpenSheets and RowCells. Levels are parsed as XML, their objects and
 * lights are copied into kLevelWriter records, and each distinct object animation is loaded as a
 * path and sampled at its keys. Each problem carries a location prefix, and reading goes on past
 * it wherever the rest still makes sense.
 */
#include "kdatatree.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "game/loader/rsgameschema.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmldocument.h"
#include "xml/kxmlspreadsheet.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{

std::string Text(const kXmlTableCell& cell)
{
    // A cell whose text is exactly "<invalid>" becomes an empty string; any other text is kept as
    // it is.
    const char* text = cell.AsString().Get();
    return (0 == strcmp(text, "<invalid>")) ? std::string() : std::string(text);
}

std::vector<std::string> RowCells(const kXmlTable& sheet, int row)
{
    // Produces one string per column of the sheet, so every row has the sheet's full width, with
    // empty strings for blank cells.
    std::vector<std::string> cells;
    for (int c = 0; c < sheet.NumColumns(); c++) {
        cells.push_back(Text(sheet.CellAt(row, c)));
    }
    return cells;
}

/// Opens a spreadsheet that must exist; a broken one stops the program in
/// the engine's reader, with its own message naming the file.
bool OpenSheets(kXmlSpreadSheet& sheets, const char* file, kDataProblems& problems)
{
    // A missing file is only recorded, and the engine reader is never asked to open it; otherwise
    // Open's result is passed straight through.
    if (!kFileServer2::Instance()->FileExists(file)) {
        problems.Add(file, "missing");
        return false;
    }
    sheets.SetFilename(file);
    return sheets.Open();
}

void ReadDatabase(kGameData& data, kDataProblems& problems)
{
    // Row 0 gives the column names and row 1 the types. Row 2, the instance row, is never read,
    // and data starts at row 3, so a table with 5 rows yields 2 data rows.
    kXmlSpreadSheet sheets;
    if (!OpenSheets(sheets, kDbFile, problems)) {
        return;
    }
    for (int t = 0; t < sheets.NumTables(); t++) {
        const kXmlTable& sheet = *sheets.TableAt(t);
        const std::string name = sheet.Name().Get();
        // Names, types and the instance row: fewer and the table ends early.
        if (sheet.NumRows() < 3) {
            problems.Add(std::string("db.xml: table ") + name, "lacks its three header rows");
            continue;
        }
        data.dbTables.emplace_back(name, RowCells(sheet, 0), RowCells(sheet, 1));
        for (int r = 3; r < sheet.NumRows(); r++) {
            data.dbTables.back().AddCells(RowCells(sheet, r));
        }
    }
}

/// The first sheet of a table file into a table of its columns.
void ReadPlain(const char* file, kDataTable& table, kDataProblems& problems)
{
    // Row 0 holds the column names and every later row is data. The table keeps its name but is
    // rebuilt, so any earlier columns and rows are replaced. On failure the table is left
    // untouched.
    kXmlSpreadSheet sheets;
    if (!OpenSheets(sheets, file, problems)) {
        return;
    }
    if (sheets.NumTables() < 1 || sheets.TableAt(0)->NumRows() < 1) {
        problems.Add(file, "holds no table");
        return;
    }
    const kXmlTable& sheet = *sheets.TableAt(0);
    table = kDataTable(table.GetName(), RowCells(sheet, 0));
    for (int r = 1; r < sheet.NumRows(); r++) {
        table.AddCells(RowCells(sheet, r));
    }
}

std::vector<float> Numbers(const char* text)
{
    // Reads floats one after another; strtof skips leading whitespace and parsing stops at the
    // first text that is not a number. For example, "1 2 x 3" gives [1, 2], and a null or empty
    // text gives nothing.
    std::vector<float> numbers;
    const char* p = text;
    while (p && *p) {
        char* end = nullptr;
        const float v = strtof(p, &end);
        if (end == p) {
            break;
        }
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

/// The numbers of a vector attribute: false when it is absent, and a
/// problem when it holds another count of numbers.
bool VectorNumbers(const TiXmlElement& e, const char* name, size_t count, const std::string& where,
                   kDataProblems& problems, std::vector<float>& outNumbers)
{
    const char* text = e.Attribute(name);
    if (!text) {
        return false;
    }
    outNumbers = Numbers(text);
    // With the wrong count the caller falls back to its default, and the problem is recorded too.
    // For example, pos="1 2" is reported and the object keeps the fallback position.
    if (outNumbers.size() != count) {
        problems.Add(where, std::string("\"") + name + "\" needs " + std::to_string(count) + " numbers");
        return false;
    }
    return true;
}

vector3 Vector3(const TiXmlElement& e, const char* name, const vector3& fallback, const std::string& where,
                kDataProblems& problems)
{
    std::vector<float> n;
    return VectorNumbers(e, name, 3, where, problems, n) ? vector3(n[0], n[1], n[2]) : fallback;
}

vector4 Vector4(const TiXmlElement& e, const char* name, const vector4& fallback, const std::string& where,
                kDataProblems& problems)
{
    std::vector<float> n;
    return VectorNumbers(e, name, 4, where, problems, n) ? vector4(n[0], n[1], n[2], n[3]) : fallback;
}

std::string Attribute(const TiXmlElement& e, const char* name)
{
    const char* text = e.Attribute(name);
    return text ? text : "";
}

void ReadObjects(const TiXmlElement& objects, kLevelData& level, kDataProblems& problems)
{
    // Attributes outside this set are copied into attrs in document order, so the level writer can
    // reproduce them.
    static const std::set<std::string> own = { "loc", "name", "pos", "rot", "scale", "anim" };
    for (const TiXmlElement* e = objects.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string where = level.file + ": object " + Attribute(*e, "name");
        // The location uses the name attribute before the element is known to be an object. A
        // child that is not an Object is reported and skipped, and an Object without a loc is
        // reported and dropped.
        if (0 != strcmp(e->Value(), "Object")) {
            problems.Add(where, std::string("<") + e->Value() + "> is no object");
            continue;
        }
        kLevelWriter::Object o;
        o.loc = Attribute(*e, "loc");
        if (o.loc.empty()) {
            problems.Add(where, "no \"loc\"");
            continue;
        }
        o.name = Attribute(*e, "name");
        o.pos = Vector3(*e, "pos", vector3(), where, problems);
        o.rot = Vector4(*e, "rot", vector4(0.0f, 0.0f, 0.0f, 1.0f), where, problems);
        // Scale always receives a value, which is 1,1,1 when the attribute is absent. hasScale is
        // the only record of whether the file actually wrote one.
        o.hasScale = nullptr != e->Attribute("scale");
        o.scale = Vector3(*e, "scale", vector3(1.0f, 1.0f, 1.0f), where, problems);
        o.anim = Attribute(*e, "anim");
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            if (!own.count(a->Name())) {
                o.attrs.push_back({ a->Name(), a->Value() });
            }
        }
        level.objects.push_back(o);
    }
}

void ReadLights(const TiXmlElement& lights, kLevelData& level, kDataProblems& problems)
{
    // Only Light children are visited; other elements under Lights are ignored without a problem,
    // unlike under Objects.
    for (const TiXmlElement* e = lights.FirstChildElement("Light"); e; e = e->NextSiblingElement("Light")) {
        const std::string where = level.file + ": light " + Attribute(*e, "name");
        kLevelWriter::Light l;
        l.name = Attribute(*e, "name");
        l.type = Attribute(*e, "type");
        // Each fallback is the Light's own default, so an absent or malformed attribute leaves
        // that default in place.
        l.color = Vector4(*e, "color", l.color, where, problems);
        l.pos = Vector3(*e, "pos", l.pos, where, problems);
        l.rot = Vector4(*e, "rot", l.rot, where, problems);
        l.ambient = Vector4(*e, "ambient", l.ambient, where, problems);
        l.anim = Attribute(*e, "anim");
        level.lights.push_back(l);
    }
}

/// A path through the engine's own animation loader, sampled at its keys.
void ReadPath(const std::string& anim, kLevelData& level, kDataProblems& problems)
{
    const std::string where = level.file + ": path " + anim;
    if (!kFileServer2::Instance()->FileExists(anim.c_str())) {
        problems.Add(where, "missing");
        return;
    }
    // The animation is released on both the failure path and the success path.
    kAnimation* a = kAnimationServer::Instance()->NewMemoryAnimation(anim.c_str());
    a->SetFilename(anim.c_str());
    // The path needs at least one group with three curves. Curve 0 is sampled as translation and
    // curve 1 as rotation.
    if (!a->Load() || a->GetNumGroups() < 1 || a->GetGroupAt(0).GetNumCurves() < 3) {
        problems.Add(where, "does not load as a path (a group of translation, rotation and scale)");
        a->Release();
        return;
    }
    const kAnimation::Group& g = a->GetGroupAt(0);
    kLevelPath path;
    path.anim = anim;
    path.keyTime = g.GetKeyTime();
    path.startKey = g.GetStartKey();
    // Key k is sampled at time (startKey + k) * keyTime; for example, startKey 2 and keyTime 0.5
    // sample key 0 at 1.0. Rotation is overwritten at every key, so it holds the last key's value.
    // With no keys the path has no points.
    for (int k = 0; k < g.GetNumKeys(); k++) {
        vector4 keys[3];
        a->SampleCurves(float(path.startKey + k) * path.keyTime, 0, 0, 3, keys);
        path.points.push_back(vector3(keys[0].x, keys[0].y, keys[0].z));
        path.rotation = keys[1];
    }
    a->Release();
    level.paths.push_back(path);
}

void ReadLevel(const std::string& file, kGameData& data, kDataProblems& problems)
{
    // A missing level file is skipped without recording any problem.
    if (!kFileServer2::Instance()->FileExists(file.c_str())) {
        return;
    }
    TiXmlDocument doc;
    if (!kXmlLoadDocument(doc, file.c_str())) {
        problems.Add(file, std::string("does not parse: ") + kXmlErrorText(doc).Get());
        return;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || 0 != strcmp(root->Value(), "TollgateLevel")) {
        problems.Add(file, "its root is not <TollgateLevel>");
        return;
    }
    // A wrong AppName or Version is recorded, but the level is still read.
    if (Attribute(*root, "AppName") != "Tollgate" || Attribute(*root, "Version") != "1.0") {
        problems.Add(file, "its root needs AppName \"Tollgate\" and Version \"1.0\"");
    }
    const TiXmlElement* levelElement = root->FirstChildElement("Level");
    if (!levelElement) {
        problems.Add(file, "no <Level>");
        return;
    }
    kLevelData level;
    level.file = file;
    static const std::set<std::string> sections = { "WayPoints", "CoverPoints", "Objects", "Lights",
                                                    "NavigationMaps" };
    // Unknown sections are reported. WayPoints, CoverPoints and NavigationMaps are accepted but
    // not read.
    for (const TiXmlElement* e = levelElement->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!sections.count(e->Value())) {
            problems.Add(file, std::string("<") + e->Value() + "> is no section of a level");
        } else if (0 == strcmp(e->Value(), "Objects")) {
            ReadObjects(*e, level, problems);
        } else if (0 == strcmp(e->Value(), "Lights")) {
            ReadLights(*e, level, problems);
        }
    }
    // Each animation is read once per level, in the order of its first use, even when several
    // objects share it.
    std::set<std::string> anims;
    for (const kLevelWriter::Object& o : level.objects) {
        if (!o.anim.empty() && anims.insert(o.anim).second) {
            ReadPath(o.anim, level, problems);
        }
    }
    data.levels.push_back(level);
}

} // namespace

void kReadGameData(kGameData& data, kDataProblems& problems)
{
    // Tables and levels are appended to data, so calling this twice on the same data would
    // duplicate them. Problems from every file build up in the same list.
    ReadDatabase(data, problems);
    ReadPlain(kEffectsFile, data.effects, problems);
    ReadPlain(kSoundFile, data.sounds, problems);
    ReadPlain(kLocaleFile, data.locale, problems);
    for (int i = 0; i < Game::RsNumLevels; i++) {
        ReadLevel(Game::RsLevelTable[i].name, data, problems);
    }
}
