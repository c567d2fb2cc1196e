/*
 * Checks the game's tables, sounds, texts and levels against the schemas and lists built into the
 * game, adding one line to kDataProblems per problem and never stopping early. kValidateGameData
 * runs a temporary Validator, whose constructor first collects the effect and sound ids so db.xml
 * cells can be checked against them. Run then checks the database, effects, sounds, locale and
 * levels, in that order. Table cells and level overrides share one path: Cell checks emptiness and
 * type, then Role checks what the column's role says the text must name. Levels are also followed
 * along the camera path to check exit timing, boss visibility and fuel.
 */
#include "kdatacheck.h"
#include "content/kgameartlist.h"
#include "content/ksoundlist.h"
#include "game/loader/rsgameschema.h"
#include "kgametables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace
{

using Game::RsColumnRole;
using Game::RsColumnSchema;
using Game::RsTableSchema;

/// The camera never scrolls past this z: the rules stop it there.
const float ScrollStop = 10000.0f;
/// Half the visible screen at the player's depth, in z and in y.
const float ScreenZ = 44.0f;
// BossShows uses this with ScreenZ as a box around the camera: a boss counts as shown when both
// distances are under these halves.
const float ScreenY = 33.0f;
/// How near the camera must come to a station for the player to reach it.
const float StationReach = 40.0f;
/// Moving burns fuel too; a tank must last this much longer than idling.
const float FuelMargin = 1.25f;

// Splits on one separator and drops empty pieces, so "a;;b;" gives "a" and "b" and an empty text
// gives nothing; Location and Object catch doubled colons separately for that reason.
std::vector<std::string> Words(const std::string& text, char separator = ' ')
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == separator) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool IsInt(const std::string& s)
{
    // A sign is allowed only as the first character; i starts at the first digit.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Rejects both the empty string and a lone sign.
    if (i == s.size()) {
        return false;
    }
    for (; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// strtod must consume the whole text and a digit must appear, so "inf", "." and "-" fail; any x,
// X, n or N is refused as well, which keeps out hex forms such as "0x1A" that strtod would read.
bool IsNumber(const std::string& s)
{
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    strtod(s.c_str(), &end);
    return end && *end == 0 && s.find_first_of("0123456789") != std::string::npos &&
           s.find_first_of("xXnN") == std::string::npos;
}

// Exactly n numbers separated by spaces; since Words drops empty pieces, extra spaces are
// accepted, so "1  2 3 " is a 3-vector.
bool IsVector(const std::string& s, size_t n)
{
    const std::vector<std::string> parts = Words(s);
    if (parts.size() != n) {
        return false;
    }
    for (const std::string& p : parts) {
        if (!IsNumber(p)) {
            return false;
        }
    }
    return true;
}

/// Whether a text reads as a value of the type; booleans are words in a
/// table, integers in a level file.
bool Fits(const std::string& text, kVariant::Type type, bool levelFile)
{
    switch (type) {
        case kVariant::Int:     return IsInt(text);
        case kVariant::Float:   return IsNumber(text);
        // Level files write truth values as integers, tables as the words true and false.
        case kVariant::Bool:    return levelFile ? IsInt(text) : (text == "true" || text == "false");
        case kVariant::Vector3: return IsVector(text, 3);
        case kVariant::Vector4: return IsVector(text, 4);
        // A string must only be non-empty; Cell reports empty text before it gets here.
        case kVariant::String:  return !text.empty();
        // Any other type never fits, so a column of it is reported on every cell.
        default:                return false;
    }
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    // compare clamps to the length of s, so an s shorter than the prefix compares unequal.
    return 0 == s.compare(0, prefix.size(), prefix);
}

float Number(const std::string& text)
{
    // atof returns 0 for text it cannot read.
    return float(atof(text.c_str()));
}

/// When the camera's path first reaches z; -1 when it never does.
float TimeAtZ(const kLevelPath& camera, float z)
{
    // Finds the first key at or past z and interpolates between it and the key before, key k lying
    // at time (startKey + k)·keyTime. With startKey 0, keyTime 2, key z values 0, 10, 30 and z =
    // 20: k = 2, f = 0.5, time (0 + 2 − 1 + 0.5)·2 = 3.
    for (size_t k = 0; k < camera.points.size(); k++) {
        if (camera.points[k].z >= z) {
            if (k == 0) {
                // A z at or before the first key counts as time 0, whatever startKey is.
                return 0.0f;
            }
            const float z0 = camera.points[k - 1].z;
            const float z1 = camera.points[k].z;
            const float f = (z1 > z0) ? (z - z0) / (z1 - z0) : 0.0f;
            return (float(camera.startKey + int(k) - 1) + f) * camera.keyTime;
        }
    }
    // Also the result for a path with no points.
    return -1.0f;
}

// Holds references to the data and the problem list for one run; every check only adds problems,
// so a single pass reports all of them.
class Validator
{
public:
    Validator(const kGameData& d, kDataProblems& p) :
        data(d),
        problems(p)
    {
        // Collected up front because db.xml, checked first, has Effect and Sound columns that name
        // these ids.
        for (int r = 0; r < d.effects.GetNumRows(); r++) {
            this->effectNames.insert(d.effects.GetId(r));
        }
        for (int r = 0; r < d.sounds.GetNumRows(); r++) {
            this->soundNames.insert(d.sounds.GetId(r));
        }
    }

    void Run()
    {
        this->Database();
        this->Effects();
        this->Sounds();
        this->Locale();
        this->Levels();
    }

private:
    //--- database ----------------------------------------------------------------
    void Database()
    {
        // Each table the schema names must exist and match it; then each table in the file must be
        // one the schema knows.
        for (const RsTableSchema& schema : Game::RsDbTables) {
            const kDataTable* table = this->data.FindDbTable(schema.name);
            if (!table) {
                this->problems.Add("db.xml", std::string("no table '") + schema.name + "'");
                continue;
            }
            this->Table(*table, schema);
        }
        for (const kDataTable& t : this->data.dbTables) {
            if (!Game::RsFindDbTable(t.GetName().c_str())) {
                this->problems.Add("db.xml", "table '" + t.GetName() + "' is not one the game reads");
            }
        }
        // The two cross-table checks return quietly when their tables are missing, since that was
        // reported above.
        this->PlayerWeapons();
        this->Shooters();
    }

    void Table(const kDataTable& table, const RsTableSchema& schema)
    {
        const std::string where = "db.xml: table " + table.GetName();
        for (int c = 0; c < schema.numColumns; c++) {
            const RsColumnSchema& column = schema.columns[c];
            const int index = table.ColumnIndex(column.name);
            if (index < 0) {
                this->problems.Add(where, std::string("no column '") + column.name + "'");
            } else if (size_t(index) < table.GetTypes().size() && table.GetTypes()[size_t(index)] != kTypeName(column.type)) {
                this->problems.Add(where, std::string("column '") + column.name + "' is of type '" +
                                              table.GetTypes()[size_t(index)] + "', not '" + kTypeName(column.type) + "'");
            }
        }
        for (const std::string& name : table.GetColumns()) {
            if (!Game::RsFindColumn(schema, name.c_str())) {
                this->problems.Add(where, "column '" + name + "' is not one the game reads");
            }
        }
        // Duplicate ids are reported per repeat: an id three times gives two lines.
        std::set<std::string> ids;
        for (int r = 0; r < table.GetNumRows(); r++) {
            const std::string& id = table.GetId(r);
            if (!ids.insert(id).second) {
                this->problems.Add(where, "row '" + id + "' comes twice");
            }
            for (int c = 0; c < schema.numColumns; c++) {
                const RsColumnSchema& column = schema.columns[c];
                // Cells of absent columns are skipped, so a missing column is reported once rather
                // than once per row.
                if (table.ColumnIndex(column.name) >= 0) {
                    this->Cell(where + ": row " + id + ": column " + column.name, table.Cell(r, column.name),
                               column, false);
                }
            }
        }
        // Rows the game looks up by name must exist.
        for (int i = 0; i < schema.numRows; i++) {
            if (table.FindRow(schema.rows[i]) < 0) {
                this->problems.Add(where, std::string("no row '") + schema.rows[i] + "', which the game names");
            }
        }
    }

    // Empty text and a type mismatch each end the check, so Role only sees text of the column's
    // type.
    void Cell(const std::string& where, const std::string& text, const RsColumnSchema& column, bool levelFile)
    {
        if (text.empty()) {
            this->problems.Add(where, "empty");
            return;
        }
        if (!Fits(text, column.type, levelFile)) {
            this->problems.Add(where, "'" + text + "' is no " + kTypeName(column.type));
            return;
        }
        this->Role(where, text, column);
    }

    // Dispatches on what the column refers to; detail carries the role's extra data: the art kind
    // for Graphics, the table for DbLocation and the word list for Choice.
    void Role(const std::string& where, const std::string& text, const RsColumnSchema& column)
    {
        switch (column.role) {
            case RsColumnRole::Plain:
                break;
            case RsColumnRole::Graphics:
                this->Graphics(where, text, column.detail);
                break;
            case RsColumnRole::Effect:
                this->Effect(where, text);
                break;
            case RsColumnRole::DbLocation:
                this->Location(where, text, column.detail);
                break;
            case RsColumnRole::WeaponRow:
                this->Row(where, text, "Weapon");
                break;
            case RsColumnRole::NpcRow:
                this->Row(where, text, "NPC");
                break;
            case RsColumnRole::EventScript:
                this->Script(where, text);
                break;
            case RsColumnRole::Sound:
                if (!this->soundNames.count(text)) {
                    this->problems.Add(where, "'" + text + "' is no sound of the sound table");
                }
                break;
            case RsColumnRole::Joint:
                if (!kIsArtJoint(text.c_str())) {
                    this->problems.Add(where, "'" + text + "' is no joint of the characters");
                }
                break;
            case RsColumnRole::LevelName:
                this->LevelName(where, text);
                break;
            // The text must equal one of detail's space-separated words exactly, case included.
            case RsColumnRole::Choice: {
                const std::vector<std::string> words = Words(column.detail);
                if (std::find(words.begin(), words.end(), text) == words.end()) {
                    this->problems.Add(where, "'" + text + "' is none of: " + column.detail);
                }
                break;
            }
        }
    }

    // A null kind accepts any art kind; otherwise the resource's kind name must match exactly.
    void Graphics(const std::string& where, const std::string& name, const char* kind)
    {
        const kArtResource* art = kFindArtResource(name.c_str());
        if (!art) {
            this->problems.Add(where, "'" + name + "' is no resource of the art list");
        } else if (kind && std::string(kind) != kArtKindName(art->kind)) {
            this->problems.Add(where, "'" + name + "' is a " + kArtKindName(art->kind) + ", not a " + kind);
        }
    }

    void Effect(const std::string& where, const std::string& name)
    {
        if (!this->effectNames.count(name)) {
            this->problems.Add(where, "'" + name + "' is no effect of the effect table");
        }
    }

    // False both when the table is absent and when the row is.
    bool HasRow(const std::string& table, const std::string& id) const
    {
        const kDataTable* t = this->data.FindDbTable(table);
        return t && t->FindRow(id) >= 0;
    }

    void Row(const std::string& where, const std::string& id, const char* table)
    {
        if (!this->HasRow(table, id)) {
            this->problems.Add(where, "'" + id + "' is no row of the table " + table);
        }
    }

    // Accepts only "db:<table>:<row>". The "::" test catches an empty part that Words would drop:
    // "db::Items:x" splits into three parts and would otherwise pass. A null table accepts any
    // table.
    void Location(const std::string& where, const std::string& loc, const char* table)
    {
        const std::vector<std::string> parts = Words(loc, ':');
        if (parts.size() != 3 || parts[0] != "db" || loc.find("::") != std::string::npos) {
            this->problems.Add(where, "'" + loc + "' is no location \"db:table:row\"");
        } else if (table && parts[1] != table) {
            this->problems.Add(where, "'" + loc + "' does not lie in the table " + table);
        } else if (!this->HasRow(parts[1], parts[2])) {
            this->problems.Add(where, "'" + loc + "' names no row");
        }
    }

    void LevelName(const std::string& where, const std::string& name)
    {
        for (int i = 0; i < Game::RsNumLevels; i++) {
            if (name == Game::RsLevelTable[i].name) {
                return;
            }
        }
        this->problems.Add(where, "'" + name + "' is no level of the level table");
    }

    /// "Command(argument);..." as the enemies parse it: a malformed action
    /// or an unknown command would stop the game.
    void Script(const std::string& where, const std::string& text)
    {
        for (const std::string& action : Words(text, ';')) {
            const std::vector<std::string> open = Words(action, '(');
            const std::vector<std::string> close = (open.size() == 2) ? Words(open[1], ')') : std::vector<std::string>();
            if (open.size() != 2 || close.size() != 1 || action.back() != ')') {
                this->problems.Add(where, "'" + action + "' is no action \"Command(argument)\"");
                continue;
            }
            const std::string& command = open[0];
            const std::string& argument = close[0];
            const auto known = std::find_if(std::begin(Game::RsEventCommands), std::end(Game::RsEventCommands),
                                            [&](const char* c) { return command == c; });
            if (known == std::end(Game::RsEventCommands)) {
                this->problems.Add(where, "unknown command \"" + command + "\"");
            } else if (command == "CreateItem" || command == "CreateItemAt") {
                this->Location(where, argument, "Items");
            } else if (command == "PlayAnimation" && !kIsArtCharacterState(argument.c_str())) {
                this->problems.Add(where, "'" + argument + "' is no animation state of the characters");
            }
        }
    }

    /// Each plane's weapons are the rows Weapon1 to Weapon<slot 1 + slot 2>.
    void PlayerWeapons()
    {
        // atoi reads non-numeric text as 0; a row with slot counts 2 and 1 needs rows Weapon1 to
        // Weapon3 in the Weapon table.
        const kDataTable* pc = this->data.FindDbTable("PC");
        if (!pc) {
            return;
        }
        for (int r = 0; r < pc->GetNumRows(); r++) {
            const int count = atoi(pc->Cell(r, "NumberOfWeaponsSlot1").c_str()) +
                              atoi(pc->Cell(r, "NumberOfWeaponsSlot2").c_str());
            for (int i = 1; i <= count; i++) {
                this->Row("db.xml: table PC: row " + pc->GetId(r) + ": its weapons", "Weapon" + std::to_string(i),
                          "Weapon");
            }
        }
    }

    /// An enemy's shot leaves on the event "start" of its "shoot" animation,
    /// so a shooter (or a formation of shooters, which runs the group's
    /// scripts) whose OnShoot does not play it never fires.
    void Shooters()
    {
        const kDataTable* npc = this->data.FindDbTable("NPC");
        if (!npc || npc->ColumnIndex("IsShooting") < 0 || npc->ColumnIndex("OnShoot") < 0) {
            return;
        }
        // A row shoots when its IsShooting cell equals the table's text for true exactly.
        const auto shoots = [npc](int r) { return npc->Cell(r, "IsShooting") == kBoolCell(true); };
        const std::string shootAnimation = "PlayAnimation(shoot)";
        for (int r = 0; r < npc->GetNumRows(); r++) {
            // A plain substring search: "PlayAnimation(shoot)" anywhere in the script counts.
            if (shoots(r) && npc->Cell(r, "OnShoot").find(shootAnimation) == std::string::npos) {
                this->problems.Add("db.xml: table NPC: row " + npc->GetId(r) + ": column OnShoot",
                                   "shoots, but plays no \"shoot\" animation, whose \"start\" fires the shot");
            }
        }
        const kDataTable* groups = this->data.FindDbTable("GroupNPC");
        if (!groups || groups->ColumnIndex("OnShoot") < 0) {
            return;
        }
        for (int g = 0; g < groups->GetNumRows(); g++) {
            // A group row counts only when its id is also the id of an NPC row that shoots; ids
            // without an NPC row are skipped.
            const int member = npc->FindRow(groups->GetId(g));
            if (member >= 0 && shoots(member) &&
                groups->Cell(g, "OnShoot").find(shootAnimation) == std::string::npos) {
                this->problems.Add("db.xml: table GroupNPC: row " + groups->GetId(g) + ": column OnShoot",
                                   "its members shoot, but it plays no \"shoot\" animation, whose \"start\" fires the shot");
            }
        }
    }

    //--- the other tables ----------------------------------------------------------
    /// The ids of a plain table, after checking its columns and that no id
    /// comes twice.
    std::set<std::string> Ids(const kDataTable& t, const char* file, const char* kind, const char* const* columns,
                              size_t count)
    {
        // Missing columns are reported once per table; the returned set holds each id once even
        // when it repeats.
        for (size_t i = 0; i < count; i++) {
            if (t.ColumnIndex(columns[i]) < 0) {
                this->problems.Add(file, std::string("no column '") + columns[i] + "'");
            }
        }
        std::set<std::string> ids;
        for (int r = 0; r < t.GetNumRows(); r++) {
            if (!ids.insert(t.GetId(r)).second) {
                this->problems.Add(std::string(file) + ": " + kind + " " + t.GetId(r), "comes twice");
            }
        }
        return ids;
    }

    /// Every name the game asks for is an id of the table.
    template <class Names>
    void Requires(const std::set<std::string>& ids, const Names& names, const char* file, const char* kind,
                  const char* why)
    {
        // Names is any range of C strings, such as a fixed array or a vector of const char*.
        for (const char* name : names) {
            if (!ids.count(name)) {
                this->problems.Add(file, std::string("no ") + kind + " '" + name + "', which the game " + why);
            }
        }
    }

    void Effects()
    {
        const kDataTable& t = this->data.effects;
        const std::set<std::string> ids =
            this->Ids(t, "effects.xml", "effect", Game::RsEffectColumns, std::size(Game::RsEffectColumns));
        for (int r = 0; r < t.GetNumRows(); r++) {
            const std::string where = "effects.xml: effect " + t.GetId(r);
            const std::string& file = t.Cell(r, "File");
            const kArtResource* art = kFindArtResource(file.c_str());
            // The File cell must name an art resource of kind Effect or Particle.
            if (!art || (art->kind != kArtKind::Effect && art->kind != kArtKind::Particle)) {
                this->problems.Add(where, "'" + file + "' is no effect of the art list");
            }
            // IsNumber runs first, so unreadable text is reported rather than read as 0; zero and
            // negative timeouts fail too.
            if (!IsNumber(t.Cell(r, "Timeout")) || Number(t.Cell(r, "Timeout")) <= 0.0f) {
                this->problems.Add(where, "its timeout is no positive number");
            }
        }
        this->Requires(ids, Game::RsEffectNames, "effects.xml", "effect", "creates");
        // A one-element array, so Requires can iterate over the single boss effect.
        const char* const bossEffects[] = { Game::RsBossExplosionEffect };
        this->Requires(ids, bossEffects, "effects.xml", "effect", "creates");
    }

    void Sounds()
    {
        const kDataTable& t = this->data.sounds;
        const std::set<std::string> ids =
            this->Ids(t, "sound.xml", "sound", Game::RsSoundColumns, std::size(Game::RsSoundColumns));
        std::vector<const char*> played;
        for (int r = 0; r < t.GetNumRows(); r++) {
            const std::string where = "sound.xml: sound " + t.GetId(r);
            // Each row must also be an entry of the built-in sound list, playing the same file.
            const kSoundListEntry* e = kFindSound(t.GetId(r).c_str());
            if (!e) {
                this->problems.Add(where, "is no sound of the sound list");
            } else if (t.Cell(r, "File") != e->file) {
                this->problems.Add(where, "plays '" + t.Cell(r, "File") + "', not '" + e->file + "'");
            }
            for (const char* flag : { "Ambient", "Stream", "Loop" }) {
                if (!Fits(t.Cell(r, flag), kVariant::Bool, false)) {
                    this->problems.Add(where, std::string(flag) + " is no truth value");
                }
            }
            for (const char* number : { "Pri", "Volume", "Tracks" }) {
                if (!IsInt(t.Cell(r, number))) {
                    this->problems.Add(where, std::string(number) + " is no integer");
                }
            }
        }
        // The converse: every name in the sound list must be a row of sound.xml.
        for (int i = 0; i < kSoundListSize; i++) {
            played.push_back(kSoundList[i].name);
        }
        this->Requires(ids, played, "sound.xml", "sound", "plays");
    }

    void Locale()
    {
        // Locale rows get only the column and duplicate checks, then must cover each text id the
        // game shows.
        const std::set<std::string> ids = this->Ids(this->data.locale, "locale.xml", "text", Game::RsLocaleColumns,
                                                    std::size(Game::RsLocaleColumns));
        this->Requires(ids, Game::RsLocaleIds, "locale.xml", "text", "shows");
    }

    //--- levels ----------------------------------------------------------------------
    void Levels()
    {
        // Listed levels must exist and are checked with their table entry; other level files are
        // checked without one, which Course treats as a chained part with a 360 s limit.
        for (int i = 0; i < Game::RsNumLevels; i++) {
            const kLevelData* level = this->data.FindLevel(Game::RsLevelTable[i].name);
            if (!level) {
                this->problems.Add(Game::RsLevelTable[i].name, "missing");
                continue;
            }
            this->Level(*level, &Game::RsLevelTable[i]);
        }
        for (const kLevelData& level : this->data.levels) {
            const auto listed = std::find_if(std::begin(Game::RsLevelTable), std::end(Game::RsLevelTable),
                                             [&](const Game::RsLevelInfo& l) { return level.file == l.name; });
            if (listed == std::end(Game::RsLevelTable)) {
                if (!StartsWith(level.file, "levels:scrollevel")) {
                    this->problems.Add(level.file, "a level's name must begin with \"levels:scrollevel\"");
                }
                this->Level(level, nullptr);
            }
        }
    }

    // Filled by Object over a level's objects and read by Level and Course; camera and player keep
    // the last such object seen, while the counts include all of them so extras are reported.
    struct LevelFacts
    {
        const kLevelPath* camera = nullptr;
        const kLevelWriter::Object* player = nullptr;
        std::vector<float> exits;
        std::vector<float> stations;
        std::vector<const kLevelPath*> bosses;
        int numCameras = 0;
        int numPlayers = 0;
    };

    void Level(const kLevelData& level, const Game::RsLevelInfo* info)
    {
        LevelFacts facts;
        std::set<std::string> names;
        for (const kLevelWriter::Object& o : level.objects) {
            const std::string where = level.file + ": object " + o.name;
            // Unnamed objects are exempt from the duplicate-name check.
            if (!o.name.empty() && !names.insert(o.name).second) {
                this->problems.Add(where, "its name comes twice");
            }
            this->Object(where, level, o, facts);
        }
        if (level.lights.empty()) {
            this->problems.Add(level.file, "no light");
        }
        for (const kLevelWriter::Light& l : level.lights) {
            if (l.type != "Point" && l.type != "Directional" && l.type != "Spot") {
                this->problems.Add(level.file + ": light " + l.name, "type '" + l.type + "' is unknown");
            }
        }
        // A camera whose path was missing or too short leaves camera null and fails here even
        // though it was counted.
        if (1 != facts.numCameras || !facts.camera) {
            this->problems.Add(level.file, "needs one side-scroll camera with a path, has " +
                                               std::to_string(facts.numCameras));
        }
        if (1 != facts.numPlayers) {
            this->problems.Add(level.file, "needs one player, has " + std::to_string(facts.numPlayers));
        }
        if (facts.exits.empty()) {
            this->problems.Add(level.file, "no exit");
        }
        // Course needs both a camera path and an exit; the lines above already report either one
        // missing.
        if (facts.camera && !facts.exits.empty()) {
            this->Course(level, info, facts);
        }
    }

    void Object(const std::string& where, const kLevelData& level, const kLevelWriter::Object& o, LevelFacts& facts)
    {
        const std::vector<std::string> parts = Words(o.loc, ':');
        if (parts.size() != 3 || o.loc.find("::") != std::string::npos) {
            this->problems.Add(where, "'" + o.loc + "' is no location \"db:table:row\"");
            return;
        }
        const std::string& category = parts[1];
        const std::string& row = parts[2];
        const auto known = std::find_if(std::begin(Game::RsLevelCategories), std::end(Game::RsLevelCategories),
                                        [&](const char* c) { return category == c; });
        if (known == std::end(Game::RsLevelCategories)) {
            this->problems.Add(where, "'" + category + "' is no entity category a level places");
            return;
        }
        const kLevelPath* path = nullptr;
        if (!o.anim.empty()) {
            path = level.FindPath(o.anim);
            if (!path) {
                this->problems.Add(where, "its path '" + o.anim + "' is missing");
            } else if (path->points.size() < 2 || !(path->keyTime > 0.0f)) {
                this->problems.Add(where, "its path '" + o.anim + "' has no keys");
                path = nullptr;
            }
        }
        // The row part of a Simple object names a scenery art resource, not a db row, and the db
        // checks are skipped.
        if (category == "Simple") {
            this->Graphics(where, row, "scenery");
            return;
        }
        // This is where a prefix other than "db" is refused for the other categories.
        if (parts[0] != "db" || !this->HasRow(category, row)) {
            this->problems.Add(where, "'" + o.loc + "' names no row");
            return;
        }
        this->Overrides(where, o, *Game::RsFindDbTable(category.c_str()));
        if ((category == "NPC" || category == "GroupNPC") && !path) {
            this->problems.Add(where, "an enemy without a path never moves or shoots");
        }
        if (category == "SideScrollCamera") {
            facts.numCameras++;
            facts.camera = path;
        } else if (category == "PC") {
            facts.numPlayers++;
            facts.player = &o;
        } else if (category == "LoadLevel") {
            // Exits and stations are kept by z alone, the axis the camera scrolls along.
            facts.exits.push_back(o.pos.z);
        } else if (category == "Tankstelle") {
            facts.stations.push_back(o.pos.z);
        } else if (category == "NPC" && path &&
                   std::find_if(std::begin(Game::RsBossRows), std::end(Game::RsBossRows),
                                [&](const char* b) { return row == b; }) != std::end(Game::RsBossRows)) {
            // Only NPC rows named as bosses, with a usable path, are collected for the visibility
            // check.
            facts.bosses.push_back(path);
        }
    }

    // Level attributes go through Cell with levelFile true, so their truth values must be
    // integers, not the words a table uses.
    void Overrides(const std::string& where, const kLevelWriter::Object& o, const RsTableSchema& schema)
    {
        for (const kLevelWriter::Attr& a : o.attrs) {
            const RsColumnSchema* column = Game::RsFindColumn(schema, a.name.c_str());
            if (!column) {
                // The loader ignores it, so it is a slip of the level.
                this->problems.Add(where, "'" + a.name + "' is no column of the table " + schema.name);
            } else {
                this->Cell(where + ": " + a.name, a.value, *column, true);
            }
        }
    }

    /// The camera's run: where it goes, when it passes the exit, whether the
    /// bosses show, whether the fuel lasts.
    void Course(const kLevelData& level, const Game::RsLevelInfo* info, const LevelFacts& facts)
    {
        const kLevelPath& camera = *facts.camera;
        const std::string where = level.file + ": camera";
        // Only the first backward step is reported.
        for (size_t k = 1; k < camera.points.size(); k++) {
            if (camera.points[k].z < camera.points[k - 1].z) {
                this->problems.Add(where, "turns back toward -z");
                break;
            }
        }
        const float endZ = camera.points.back().z;
        if (endZ >= ScrollStop) {
            this->problems.Add(where, "runs past z " + std::to_string(int(ScrollStop)));
        }
        // The nearest exit along z is the one the camera is timed against.
        const float exitZ = *std::min_element(facts.exits.begin(), facts.exits.end());
        // A listed level that is not chained counts as a world's last part, where the bosses are;
        // unlisted levels are never boss parts.
        const bool bossPart = info && !info->chained;
        const float limit = info ? info->timeLimit : 360.0f;
        // end is the flight time Fuel checks: the whole limit in a boss part, the exit time
        // otherwise.
        float end = limit;
        if (bossPart) {
            // The camera must stop at least 40 short of the exit; with an exit at 2000, a path
            // ending at 1970 is reported.
            if (endZ > exitZ - 40.0f) {
                this->problems.Add(where, "reaches the exit, so the boss part could end without its bosses");
            }
            if (facts.bosses.empty()) {
                this->problems.Add(level.file, "a world's last part needs a boss");
            }
            for (const kLevelPath* boss : facts.bosses) {
                this->BossShows(level.file, camera, *boss, limit);
            }
        } else {
            if (!facts.bosses.empty()) {
                this->problems.Add(level.file, "bosses belong to the last part of a world");
            }
            // Elsewhere the run ends when the camera passes the exit, which must come at least 20
            // s before the limit; with 360 s, passing at 345 s is reported.
            end = TimeAtZ(camera, exitZ);
            if (end < 0.0f) {
                this->problems.Add(where, "never passes the exit at z " + std::to_string(int(exitZ)));
                return;
            }
            if (end > limit - 20.0f) {
                this->problems.Add(where, "passes the exit after " + std::to_string(int(end)) + " s, too late for " +
                                              std::to_string(int(limit)) + " s");
            }
        }
        if (facts.player) {
            this->Fuel(level.file, camera, facts, end);
        }
    }

    // Samples both paths every 0.5 s up to the limit and returns at the first sample where the
    // boss is within ScreenZ in z and ScreenY in y of the camera; a visit shorter than half a
    // second can fall between samples.
    void BossShows(const std::string& file, const kLevelPath& camera, const kLevelPath& boss, float limit)
    {
        for (float t = 0.0f; t < limit; t += 0.5f) {
            const vector3 p = boss.At(t);
            if (std::fabs(p.z - camera.At(t).z) < ScreenZ && std::fabs(p.y - camera.At(t).y) < ScreenY) {
                return;
            }
        }
        this->problems.Add(file + ": boss path " + boss.anim, "never comes on screen");
    }

    /// The longest flight without a station in reach must not empty the tank.
    void Fuel(const std::string& file, const kLevelPath& camera, const LevelFacts& facts, float end)
    {
        // The row is the text after the last ':' of the player's location; when there is no ':',
        // npos + 1 wraps to 0 and the whole location is used.
        const std::string& loc = facts.player->loc;
        const kDataTable* pc = this->data.FindDbTable("PC");
        const int row = pc ? pc->FindRow(loc.substr(loc.rfind(':') + 1)) : -1;
        if (row < 0) {
            return;
        }
        const float fuel = Number(pc->Cell(row, "Fuel"));
        // The burn per second is FuelDegRate·60·FuelMargin, e.g. 0.01 gives 0.75.
        const float perSecond = Number(pc->Cell(row, "FuelDegRate")) * 60.0f * FuelMargin;
        // Leaves on a zero, negative or NaN rate, so fuel / perSecond below never divides by zero.
        if (!(perSecond > 0.0f)) {
            return;
        }
        std::vector<std::pair<float, float>> reach;
        for (float z : facts.stations) {
            // A station covers the time from the camera reaching z − 40 until it reaches z + 40;
            // one whose near edge is never reached is dropped, and one whose far edge is never
            // reached covers until end.
            const float from = TimeAtZ(camera, z - StationReach);
            float to = TimeAtZ(camera, z + StationReach);
            if (from < 0.0f) {
                continue;
            }
            reach.push_back({ from, (to < 0.0f) ? end : to });
        }
        std::sort(reach.begin(), reach.end());
        float longest = 0.0f;
        float dry = 0.0f;
        for (const auto& r : reach) {
            // Sweeps the intervals in start order: dry is the latest covered time so far, and each
            // gap from it to the next start, clipped to end, is a flight without a station. With
            // end 100 and stations covering 20–30 and 60–70, the gaps are 20, 30 and 30, so
            // longest is 30.
            longest = std::max(longest, std::min(r.first, end) - dry);
            dry = std::max(dry, r.second);
        }
        longest = std::max(longest, end - dry);
        // The tank lasts fuel / perSecond seconds; any longer gap is reported with both times.
        if (longest * perSecond > fuel) {
            this->problems.Add(file, "the tank of " + std::to_string(int(fuel)) + " lasts " +
                                         std::to_string(int(fuel / perSecond)) + " s, but the longest way without a station takes " +
                                         std::to_string(int(longest)) + " s");
        }
    }

    // References only: the data and the problem list must outlive the Validator, which
    // kValidateGameData ensures by using a temporary.
    const kGameData& data;
    kDataProblems& problems;
    std::set<std::string> effectNames;
    std::set<std::string> soundNames;
};

} // namespace

// Each problem becomes one line "where: what", in the order the checks run.
void kDataProblems::Add(const std::string& where, const std::string& what)
{
    this->lines.push_back(where + ": " + what);
}

// True when any line contains text as a substring.
bool kDataProblems::Mentions(const std::string& text) const
{
    for (const std::string& line : this->lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void kValidateGameData(const kGameData& data, kDataProblems& problems)
{
    Validator(data, problems).Run();
}
