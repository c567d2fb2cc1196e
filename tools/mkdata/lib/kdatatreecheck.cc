// The check of a written tree: the data read back and validated, then what
// only the files show (materials, sound files, art), and last the game's
// own readers over the same files.
#include "kdatatree.h"
#include "anim2/kanim2classes.h"
#include "anim2/kanimationserver.h"
#include "content/kgameartlist.h"
#include "db/locator.h"
#include "db/server.h"
#include "foundation/ptr.h"
#include "game/loader/rsgameschema.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "physics/materialtable.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "xml/kxmlspreadsheet.h"

#include <cstring>
#include <set>

namespace
{

// Whether this file exists decides if the art is checked when options.art is off. Its lines are
// matched as "resource <name>", "texture <name>" and "brush <name>".
const char* const ArtManifest = "home:export/art/manifest.txt";

/// The resource and animation servers the paths load through, made for
/// the check when the kernel has none and released after it.
class PathServers
{
public:
    // Modules are added only for classes the kernel lacks. A server is created only when nothing
    // is at its path yet, so servers the kernel already has stay in place and the matching field
    // stays nullptr.
    PathServers()
    {
        kKernelServer* ks = kKernelServer::Instance();
        if (!ks->FindClass("kresourceserver")) {
            kAddModules(ks, kResourceClasses);
        }
        if (!ks->FindClass("kanimationserver")) {
            kAddModules(ks, kAnim2Classes);
        }
        if (!ks->Lookup("/sys/servers/resource")) {
            this->resources = ks->New("kresourceserver", "/sys/servers/resource");
        }
        if (!ks->Lookup("/sys/servers/anim")) {
            this->anims = ks->New("kanimationserver", "/sys/servers/anim");
        }
    }
    // Only the servers this object created are released, anims before resources, which is the
    // reverse of the order they were made.
    ~PathServers()
    {
        if (this->anims) {
            this->anims->Release();
        }
        if (this->resources) {
            this->resources->Release();
        }
    }
    // A copy would release the same servers a second time.
    PathServers(const PathServers&) = delete;
    PathServers& operator=(const PathServers&) = delete;

private:
    kRoot* resources = nullptr;
    kRoot* anims = nullptr;
};

bool Exists(const std::string& file)
{
    return kFileServer2::Instance()->FileExists(file.c_str());
}

// A cell whose string form is "<invalid>" counts as empty, so lookups and the empty checks below
// treat it like a blank cell.
std::string CellText(const kXmlTable& t, int row, int col)
{
    const char* text = t.CellAt(row, col).AsString().Get();
    return (0 == strcmp(text, "<invalid>")) ? std::string() : std::string(text);
}

/// A pair sheet: the materials down its first column and along its title
/// row, a value on and right of the diagonal.
void CheckPairSheet(const kXmlSpreadSheet& sheets, const char* name, bool required, const std::set<std::string>& materials,
                    const std::set<std::string>& sounds, kDataProblems& problems)
{
    const std::string where = std::string("materials.xml: sheet ") + name;
    const kXmlTable* t = sheets.FindTable(name);
    // Only a required sheet is reported when missing. The optional "sound" sheet may be absent.
    if (!t) {
        if (required) {
            problems.Add("materials.xml", std::string("no sheet '") + name + "'");
        }
        return;
    }
    // For n materials: row 0 is the title row with materials in columns 1..n, and rows 2..n+1 hold
    // one material each in column 0. For example, 3 materials give a 5 by 4 sheet. A sheet of the
    // wrong size is not checked cell by cell.
    const int n = int(materials.size());
    if (t->NumRows() != n + 2 || t->NumColumns() != n + 1) {
        problems.Add(where, "must be " + std::to_string(n + 2) + " rows by " + std::to_string(n + 1) + " columns");
        return;
    }
    for (int r = 2; r < t->NumRows(); r++) {
        // Row r is paired with title column r-1. The check only asks that both names are known
        // materials, not that they are the same.
        if (!materials.count(CellText(*t, r, 0)) || !materials.count(CellText(*t, 0, r - 1))) {
            problems.Add(where, "row " + std::to_string(r) + " names a material the sheet \"materials\" lacks");
        }
        // Starting at column r-1 checks only the diagonal and the cells to its right. With n=3,
        // row 2 checks columns 1 to 3 and row 4 checks only column 3.
        for (int c = r - 1; c < t->NumColumns(); c++) {
            const std::string v = CellText(*t, r, c);
            // In the "sound" sheet a cell may be empty or must be a sound id from sound.xml. In
            // every other sheet, each checked cell must be non-empty.
            const bool fits = (0 == strcmp(name, "sound")) ? (v.empty() || sounds.count(v)) : !v.empty();
            if (!fits) {
                problems.Add(where, "row " + std::to_string(r) + ", column " + std::to_string(c) + ": '" + v +
                                        "' does not fit");
            }
        }
    }
}

void CheckMaterials(const kGameData& data, kDataProblems& problems)
{
    if (!Exists(kMaterialsFile)) {
        problems.Add("materials.xml", "missing");
        return;
    }
    kXmlSpreadSheet sheets;
    sheets.SetFilename(kMaterialsFile);
    sheets.Open();
    const kXmlTable* list = sheets.FindTable("materials");
    // Material names are read from column 0, starting at row 2, the same row layout as the pair
    // sheets.
    if (!list || list->NumColumns() < 2) {
        problems.Add("materials.xml", "no sheet 'materials' with the columns Name and Density");
        return;
    }
    std::set<std::string> materials;
    for (int r = 2; r < list->NumRows(); r++) {
        materials.insert(CellText(*list, r, 0));
    }
    // Every material the game names must be present. Extra materials are not reported.
    for (const char* m : Game::RsMaterials) {
        if (!materials.count(m)) {
            problems.Add("materials.xml", std::string("no material '") + m + "', which the game names");
        }
    }
    std::set<std::string> sounds;
    // Sound ids come from the data read back from sound.xml, so the "sound" sheet is checked
    // against what that file actually holds.
    for (int r = 0; r < data.sounds.GetNumRows(); r++) {
        sounds.insert(data.sounds.GetId(r));
    }
    CheckPairSheet(sheets, "friction", true, materials, sounds, problems);
    CheckPairSheet(sheets, "bouncyness", true, materials, sounds, problems);
    CheckPairSheet(sheets, "sound", false, materials, sounds, problems);
}

void CheckSoundFiles(const kGameData& data, kDataProblems& problems)
{
    for (int r = 0; r < data.sounds.GetNumRows(); r++) {
        // The File column is a path under the "sound:" assign. An empty cell checks "sound:"
        // itself.
        const std::string file = "sound:" + data.sounds.Cell(r, "File");
        if (!Exists(file)) {
            problems.Add("sound.xml: sound " + data.sounds.GetId(r), "its file '" + file + "' is missing");
        }
    }
}

/// The lines of the art manifest.
std::set<std::string> ReadManifest()
{
    std::set<std::string> lines;
    kFile* file = kFileServer2::Instance()->NewFileObject();
    if (file->Open(ArtManifest, "r")) {
        // The whole file is read in one call. If the read returns a negative count, the text is
        // empty and no lines are added.
        std::string text(size_t(file->GetSize()), '\0');
        text.resize(size_t(std::max(0, file->Read(&text[0], int(text.size())))));
        file->Close();
        std::string line;
        // The appended "\n" ends the last line. Because '\r' also ends a line, CRLF files give no
        // stray '\r'. Empty lines are skipped, and repeated lines collapse in the set.
        for (char c : text + "\n") {
            if (c == '\n' || c == '\r') {
                if (!line.empty()) {
                    lines.insert(line);
                }
                line.clear();
            } else {
                line += c;
            }
        }
    }
    // The file object is released whether or not Open succeeded.
    file->Release();
    return lines;
}

void CheckArt(kDataProblems& problems)
{
    // A missing manifest is reported, but the loops below still run against an empty set, so every
    // item is then reported missing as well.
    if (!Exists(ArtManifest)) {
        problems.Add(ArtManifest, "missing: the art generator writes it once the art is made");
    }
    const std::set<std::string> made = ReadManifest();
    for (int i = 0; i < kArtResourcesSize; i++) {
        // A resource must exist as "gfxlib:<name>.k2" and be listed in the manifest. A texture's
        // name is itself a path. A brush is looked for only in the manifest.
        const std::string file = std::string("gfxlib:") + kArtResources[i].name + ".k2";
        if (!Exists(file) || !made.count(std::string("resource ") + kArtResources[i].name)) {
            problems.Add("art", "resource '" + file + "' is missing");
        }
    }
    for (int i = 0; i < kArtTexturesSize; i++) {
        if (!Exists(kArtTextures[i].name) || !made.count(std::string("texture ") + kArtTextures[i].name)) {
            problems.Add("art", std::string("texture '") + kArtTextures[i].name + "' is missing");
        }
    }
    for (int i = 0; i < kArtBrushesSize; i++) {
        if (!made.count(std::string("brush ") + kArtBrushes[i].name)) {
            problems.Add("art", std::string("brush '") + kArtBrushes[i].name + "' is missing from the skin");
        }
    }
}

/// The game's readers over the checked files: every row and every column
/// the code reads resolves and has its type, and the physics material
/// table loads.
void CheckWithGameReaders(kDataProblems& problems)
{
    // Opens the "db" database as the game does. Each schema table that is found is walked row by
    // row, and a schema table the database lacks ends its loop at once without a problem being
    // added.
    Ptr<Db::Server> server;
    server.Create();
    server->Open();
    server->OpenDatabase("db");
    for (const Game::RsTableSchema& t : Game::RsDbTables) {
        const Db::Table* table = server->FindDatabase("db")->FindTable(t.name);
        for (int r = 0; table && r < table->GetNumRows(); r++) {
            const kVariant& id = table->GetCell(r, "Id");
            kString loc;
            // For example, table NPC with a row whose Id is "Kraehe" gives the locator
            // "db:NPC:Kraehe". Every schema column must resolve through that locator and have
            // exactly the schema's type.
            loc.Format("db:%s:%s", t.name, id.GetString());
            const Db::Locator locator(loc);
            for (int c = 0; c < t.numColumns; c++) {
                if (!locator.IsValid() || !locator.HasAttr(t.columns[c].name) ||
                    locator.GetAttr(t.columns[c].name).GetType() != t.columns[c].type) {
                    problems.Add(std::string("db.xml: ") + loc.Get(), std::string("the database does not read '") +
                                                                          t.columns[c].name + "' as the game needs it");
                }
            }
        }
    }
    server->Close();
    // The server is closed before the physics material table is set up. Each game material must
    // map to an index of 0 or more.
    Physics::MaterialTable::Setup();
    for (const char* m : Game::RsMaterials) {
        if (Physics::MaterialTable::StringToMaterial(m) < 0) {
            problems.Add("materials.xml", std::string("the material table does not know '") + m + "'");
        }
    }
}

} // namespace

bool kCheckDataTree(const kCheckOptions& options, kDataProblems& problems)
{
    // The servers stay up for the whole check and are released on return. The data is read and
    // validated first, then the materials, sound files and art are checked against it.
    PathServers servers;
    kGameData data;
    kReadGameData(data, problems);
    kValidateGameData(data, problems);
    CheckMaterials(data, problems);
    CheckSoundFiles(data, problems);
    // Art is checked when the options ask for it, or when a manifest is already present.
    if (options.art || Exists(ArtManifest)) {
        CheckArt(problems);
    }
    // The game's readers stop the program on what they can't read, so they
    // only see a tree that passed everything else.
    if (problems.IsEmpty()) {
        CheckWithGameReaders(problems);
    }
    return problems.IsEmpty();
}
