// The game opened on a copy of its data in which one file it loads between
// the start and the first level is missing or cut short: it must end on
// that loader's fatal error, which names the file, never on an assertion,
// a crash or a hang.
#include "game/application/rsapp.h"
#include "util/kcmdlineargs.h"

#include "rsapptestenv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{

enum class Broken
{
    Missing,
    Truncated,
};

/// How far the game runs: its start, its main menu, its first level.
enum class Stage
{
    Start,
    Menu,
    Level,
};

struct Case
{
    const char* file;  ///< below the repository
    Broken how;
    /// Bytes a truncated file keeps; -1 keeps half of it.
    int keep;
    Stage stage;
    /// A pattern of the fatal message, the file's name included.
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.file << (c.how == Broken::Missing ? " missing" : " truncated");
}

/// A file cut short: its first bytes, or its first half.
void WriteTruncated(const fs::path& from, const fs::path& to, int keep)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(keep < 0 ? bytes.size() / 2 : size_t(keep));
    std::ofstream(to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Mirrors the folder `from` in `to` by links, except along `broken` (a
/// path relative to `from`), whose folders are made for real and whose file
/// is left out or written cut short. The repository stays as it is.
void Mirror(const fs::path& from, const fs::path& to, const fs::path& broken, const Case& c)
{
    fs::create_directories(to);
    const fs::path first = broken.empty() ? fs::path() : *broken.begin();
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name != first) {
            fs::create_symlink(entry.path(), to / name);
        } else if (entry.is_directory()) {
            Mirror(entry.path(), to / name, broken.lexically_relative(first), c);
        } else if (c.how == Broken::Truncated) {
            WriteTruncated(entry.path(), to / name, c.keep);
        }
    }
}

/// The game's log in the user folders below `dir`.
std::string GameLog(const kTestTempDir& dir)
{
    return kTestTempDir::ReadFile(dir / "user/share/TamberWorks/Kestrel2/Pennyroyal - Gale Rigs.log");
}

class RsBrokenData : public ::testing::TestWithParam<Case>, protected RsAppTestEnv
{
protected:
    /// A home whose data/ and export/ are the repository's but for the file.
    std::string MakeHome() const
    {
        const fs::path home = this->dir / "home";
        const fs::path broken(GetParam().file);
        for (const char* top : { "data", "export" }) {
            const bool below = (*broken.begin() == top);
            const fs::path rel = below ? broken.lexically_relative(top) : fs::path();
            Mirror(fs::path(KESTREL_SOURCE_DIR) / top, home / top, rel, GetParam());
        }
        return home.string();
    }

    std::string Log() const { return GameLog(this->dir); }
};

/// A system without fonts: fontconfig reads a configuration of no folders.
class RsWithoutFonts : public ::testing::Test, protected RsAppTestEnv
{
protected:
    RsWithoutFonts() : fonts("FONTCONFIG_FILE", (this->dir / "fonts.conf").c_str())
    {
        this->dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                          (this->dir / "fontcache") + "</cachedir></fontconfig>\n");
    }

    kTestScopedEnv fonts;
};

/// Runs frames until `state` is current, then `afterwards` more; a bounded
/// number in all.
void RunInto(RsApp& app, const char* state, int afterwards)
{
    for (int frame = 0; frame < 400 && afterwards > 0; frame++) {
        app.RunFrame();
        if (app.GetCurrentState() == state) {
            afterwards--;
        }
    }
}

/// Opens the game on that home and plays it up to the stage: through the
/// intro videos to the main menu, and from there into the first level.
void Play(const std::string& home, Stage stage)
{
    RsHomeApp app(home);
    kCmdLineArgs args("-w 320 -h 240");
    if (!app.PreOpen(args) || !app.Open()) {
        return;
    }
    RsLockSteps(0.1);
    if (stage == Stage::Start) {
        RunInto(app, "VeriVideo", 3);
    } else {
        RunInto(app, "MainMenu", 3);
    }
    if (stage == Stage::Level) {
        app.StartNewGame();
        RunInto(app, "Game", 20);
    }
    app.Close();
}

// The messages are patterns: the loaders name a file as the game does, by
// its assign or by its full path in the temporary home.
const Case Cases[] = {
    { "data/scripts/startup.tcl", Broken::Missing, -1, Stage::Start,
      "Tcl_Eval\\(\\): could not open tcl script 'home:data/scripts/startup.tcl'" },
    { "data/scripts/startup.tcl", Broken::Truncated, -1, Stage::Start,
      "\\*\\*\\* Tcl error '.*' in file home:data/scripts/startup.tcl line [0-9]+" },
    { "data/tables/db.xml", Broken::Truncated, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/db.xml'!" },
    { "data/tables/locale.xml", Broken::Missing, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/locale.xml'!\n"
      "The file cannot be opened" },
    { "data/tables/locale.xml", Broken::Truncated, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/locale.xml'!\nline [0-9]+" },
    { "data/tables/sound.xml", Broken::Missing, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/sound.xml'!" },
    { "data/tables/sound.xml", Broken::Truncated, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/sound.xml'!" },
    { "data/tables/effects.xml", Broken::Missing, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/effects.xml'!" },
    { "data/tables/effects.xml", Broken::Truncated, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/effects.xml'!" },
    { "data/tables/materials.xml", Broken::Missing, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/materials.xml'!" },
    { "data/tables/materials.xml", Broken::Truncated, -1, Stage::Start,
      "kXmlSpreadSheet failed to open file '.*/home/data/tables/materials.xml'!" },
    { "export/gui/systemskin.tcl", Broken::Missing, -1, Stage::Start,
      "rsLoadSkin: could not load the skin file '.*/home/export/gui/systemskin.tcl'" },
    { "export/gui/systemskin.tcl", Broken::Truncated, -1, Stage::Start,
      "rsLoadSkin: .*the skin file '.*/home/export/gui/systemskin.tcl'" },
    { "export/gui/gameskin.tcl", Broken::Missing, -1, Stage::Start,
      "rsLoadSkin: could not load the skin file '.*/home/export/gui/gameskin.tcl'" },
    { "export/gui/gameskin.tcl", Broken::Truncated, -1, Stage::Start,
      "rsLoadSkin: .*the skin file '.*/home/export/gui/gameskin.tcl'" },
    { "data/shaders/renderpath.xml", Broken::Missing, -1, Stage::Start,
      "kSceneServer could not open render path file 'data:shaders/renderpath.xml'!" },
    { "data/shaders/renderpath.xml", Broken::Truncated, -1, Stage::Start,
      "kSceneServer could not open render path file 'data:shaders/renderpath.xml'!" },
    { "data/shaders/gui.fx", Broken::Missing, -1, Stage::Start,
      "kD3D9Shader: could not load shader file '.*/home/data/shaders/gui.fx'!" },
    { "data/shaders/gui.fx", Broken::Truncated, -1, Stage::Start,
      "kD3D9Shader: failed to load fx file '.*/home/data/shaders/gui.fx' with:" },
    { "data/shaders/shared.fx", Broken::Missing, -1, Stage::Start,
      "kD3D9Shader: failed to load fx file '[^']*' with:\n\n"
      ".*cannot open include file 'shared.fx'" },
    { "data/shaders/shared.fx", Broken::Truncated, -1, Stage::Start,
      "kD3D9Shader: failed to load fx file '[^']*' with:\n\nshared.fx:[0-9]+:" },
    // A sound cut inside its samples plays what it holds; cut inside its
    // header it cannot be read.
    { "export/sound/music/title.ogg", Broken::Missing, -1, Stage::Start,
      "the file 'sound:music/title.ogg' of wave 'PRRSTitel' does not exist" },
    { "export/sound/music/title.ogg", Broken::Truncated, 16, Stage::Start,
      "kDSoundServer::LoadResource\\(\\): "
      "Creating streaming sound 'sound:music/title.ogg' failed!" },
    { "export/sound/fx/button_select.wav", Broken::Missing, -1, Stage::Start,
      "the file 'sound:fx/button_select.wav' of wave 'button_select' does not exist" },
    { "export/sound/fx/button_select.wav", Broken::Truncated, 16, Stage::Start,
      "kWavFile::Open\\(\\): not a wav file \\(sound:fx/button_select.wav\\)!" },
    { "export/textures/gui/MenuInOut.dds", Broken::Missing, -1, Stage::Start,
      "kD3D9Texture::LoadD3DXFile\\(\\): Failed to open texture file "
      "'.*/home/export/textures/gui/MenuInOut.dds'!" },
    { "export/textures/gui/MenuInOut.dds", Broken::Truncated, -1, Stage::Start,
      "kD3D9Texture::LoadD3DXFile\\(\\): Failed to load 2D texture "
      "'.*/home/export/textures/gui/MenuInOut.dds'!" },
    { "export/textures/gui/screens/mainmenu_bg.dds", Broken::Missing, -1, Stage::Menu,
      "Failed to open texture file '.*/home/export/textures/gui/screens/mainmenu_bg.dds'!" },
    { "export/textures/gui/screens/mainmenu_bg.dds", Broken::Truncated, -1, Stage::Menu,
      "Failed to load 2D texture '.*/home/export/textures/gui/screens/mainmenu_bg.dds'!" },
    { "data/tables/db.xml", Broken::Missing, -1, Stage::Level,
      "\\(no database 'db' is open; its file would be 'data:tables/db.xml'\\)" },
    { "export/levels/scrollevel1_part1.xml", Broken::Missing, -1, Stage::Level,
      "Error parsing level file 'levels:scrollevel1_part1.xml': line 0: Failed to open file" },
    { "export/levels/scrollevel1_part1.xml", Broken::Truncated, -1, Stage::Level,
      "Error parsing level file 'levels:scrollevel1_part1.xml': line [0-9]+" },
    { "export/textures/texts/start.dds", Broken::Missing, -1, Stage::Level,
      "Failed to open texture file '.*/home/export/textures/texts/start.dds'!" },
    { "export/textures/texts/start.dds", Broken::Truncated, -1, Stage::Level,
      "Failed to load 2D texture '.*/home/export/textures/texts/start.dds'!" },
    { "export/gfxlib/levels/w1_ground.k2", Broken::Missing, -1, Stage::Level,
      "Could not load object 'gfxlib:levels/w1_ground.k2'!\n"
      "Resource: Failed to load resource 'levels/w1_ground'" },
    { "export/gfxlib/levels/w1_ground.k2", Broken::Truncated, -1, Stage::Level,
      "\\*\\*\\* Tcl error '.*' in file gfxlib:levels/w1_ground.k2 line [0-9]+" },
    { "export/meshes/levels/w1_ground.kvx2", Broken::Missing, -1, Stage::Level,
      "kMesh2: could not open file 'meshes:levels/w1_ground.kvx2'!" },
    { "export/meshes/levels/w1_ground.kvx2", Broken::Truncated, -1, Stage::Level,
      "'meshes:levels/w1_ground.kvx2' is too short.*\n"
      "kMesh2: could not open file 'meshes:levels/w1_ground.kvx2'!" },
    { "export/textures/art/groundtop1.dds", Broken::Missing, -1, Stage::Level,
      "Failed to open texture file '.*/home/export/textures/art/groundtop1.dds'!" },
    { "export/textures/art/groundtop1.dds", Broken::Truncated, -1, Stage::Level,
      "Failed to load 2D texture '.*/home/export/textures/art/groundtop1.dds'!" },
    { "export/anims/levels/scrollevel1_part1/camera_001.kanim2", Broken::Missing, -1, Stage::Level,
      "LoadKanim2\\(\\): Could not open file anims:levels/scrollevel1_part1/camera_001.kanim2" },
    { "export/anims/levels/scrollevel1_part1/camera_001.kanim2", Broken::Truncated, -1, Stage::Level,
      "LoadKanim2\\(\\): Could not read file anims:levels/scrollevel1_part1/camera_001.kanim2" },
    { "export/anims/characters/kraehe.kax2", Broken::Missing, -1, Stage::Level,
      "LoadKax2\\(\\): Could not open file anims:characters/kraehe.kax2!" },
    { "export/anims/characters/kraehe.kax2", Broken::Truncated, -1, Stage::Level,
      "LoadKax2\\(\\): Could not read file anims:characters/kraehe.kax2!" },
};

} // namespace

TEST_P(RsBrokenData, EndsOnTheLoadersFatalErrorNamingTheFile)
{
    // A file the build no longer makes would leave nothing to break.
    ASSERT_TRUE(fs::is_regular_file(fs::path(KESTREL_SOURCE_DIR) / GetParam().file));
    const std::string home = this->MakeHome();
    // Forked without exec, so that the child writes its log into this
    // test's folder.
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    EXPECT_EXIT(Play(home, GetParam().stage), ::testing::KilledBySignal(SIGABRT), "");
    const std::string log = this->Log();
    const std::string tail = log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    EXPECT_TRUE(std::regex_search(log, std::regex(GetParam().message))) << tail;
    EXPECT_EQ(std::string::npos, log.find("KESTREL ASSERTION")) << tail;
}

// The game names no font file: its fonts are the system's typefaces, with a
// fallback. Without any, the default font's fatal error follows the line
// that names the typeface.
TEST_F(RsWithoutFonts, EndsOnTheDefaultFontsFatalErrorNamingTheTypeface)
{
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    EXPECT_EXIT(Play(KESTREL_SOURCE_DIR, Stage::Start), ::testing::KilledBySignal(SIGABRT), "");
    const std::string log = GameLog(this->dir);
    EXPECT_TRUE(std::regex_search(log, std::regex("no face for 'Arial' and no fallback face\n"
                                                  "(.*\n)*kD3D9Server: Failed to load default font!")))
        << log;
    EXPECT_EQ(std::string::npos, log.find("KESTREL ASSERTION")) << log;
}

INSTANTIATE_TEST_SUITE_P(GameData, RsBrokenData, ::testing::ValuesIn(Cases));
