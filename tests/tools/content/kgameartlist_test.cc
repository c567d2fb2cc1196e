// The help page's controls against what the keys do: every input mapping of
// the start-up script is on the page, on the line of what its input state
// does in the game, and the page says what the README's controls table says.
#include "common/ktesttempdir.h"
#include "content/kgameartlist.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// One mapping of OnMapInput: "keyb0:esc.down escape" gives device
/// "keyb0", input "esc" and state "escape".
struct Mapping
{
    std::string device;
    std::string input;
    std::string state;
};

std::vector<Mapping> InputMappings()
{
    const std::string script = kTestTempDir::ReadFile(KESTREL_SOURCE_DIR "/data/scripts/startup.tcl");
    const size_t begin = script.find("proc OnMapInput");
    const size_t end = script.find("$input.endmap", begin);
    EXPECT_NE(std::string::npos, begin);
    std::vector<Mapping> mappings;
    const std::regex line(R"(^\s*(\w+):([^.\s]+)\S*\s+(\S+)\s*$)");
    std::istringstream in(script.substr(begin, end - begin));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) {
            mappings.push_back({ m[1], m[2], m[3] });
        }
    }
    return mappings;
}

/// What each input state does in the game, in the help page's words.
const std::map<std::string, std::string> StateActions = {
    { "mouseLeft", "steer left, right, up, down" },
    { "mouseRight", "steer left, right, up, down" },
    { "mouseUp", "steer left, right, up, down" },
    { "mouseDown", "steer left, right, up, down" },
    { "moveUp", "move left, right, up, down" },
    { "moveDown", "move left, right, up, down" },
    { "moveLeft", "move left, right, up, down" },
    { "moveRight", "move left, right, up, down" },
    { "moveDepth", "move into the depth" },
    { "fireWeapon", "fire the main weapon" },
    { "fireWeaponOff", "fire the main weapon" },
    { "fireWeaponSlot2", "fire the second weapon" },
    { "fireWeaponOffSlot2", "fire the second weapon" },
    { "Slot1", "choose weapon slot 1 / 2" },
    { "Slot2", "choose weapon slot 1 / 2" },
    { "pausekey", "pause and resume" },
    // The game state ends the game on "escape" and goes to the highscores.
    { "escape", "end the game (to the highscore)" },
    { "enter", "confirm (e.g. the highscore name)" },
    { "mute", "music on and off" },
    { "script:/sys/servers/console.toggle", "developer console" },
};

/// How the page names an input of a device.
std::string ShownName(const Mapping& m)
{
    static const std::map<std::string, std::string> keys = {
        { "left", "arrow keys" }, { "right", "arrow keys" }, { "up", "arrow keys" }, { "down", "arrow keys" },
        { "shift", "Shift" },     { "space", "Space" },      { "ctrl", "Ctrl" },    { "pause", "Pause" },
        { "esc", "Esc" },         { "return", "Return" },
    };
    if (m.device == "keyb0") {
        auto it = keys.find(m.input);
        if (it != keys.end()) {
            return it->second;
        }
        std::string upper = m.input;
        for (char& c : upper) {
            c = char(toupper(static_cast<unsigned char>(c)));
        }
        return upper;
    }
    if (m.device == "relmouse0") {
        return "moving the mouse";
    }
    if (m.device == "mouse0") {
        return m.input == "btn0" ? "left button" : (m.input == "btn1" ? "right button" : m.input);
    }
    if (m.input.compare(0, 3, "btn") == 0) {
        return "button " + m.input.substr(3);
    }
    return "stick";
}

/// The cell of the page's line that names inputs of the device.
const char* Cell(const kArtHelpControl& control, const std::string& device)
{
    if (device == "keyb0") {
        return control.keyboard;
    }
    return device == "joy0" ? control.controller : control.mouse;
}

/// The words stand in the text, not as part of a longer word.
bool HoldsWords(const std::string& text, const std::string& words)
{
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        const size_t after = at + words.size();
        const bool startsWord = at == 0 || !isalnum(static_cast<unsigned char>(text[at - 1]));
        const bool endsWord = after == text.size() || !isalnum(static_cast<unsigned char>(text[after]));
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

const kArtHelpControl* FindControl(const std::string& action)
{
    for (int i = 0; i < kArtHelpControlsSize; i++) {
        if (action == kArtHelpControls[i].action) {
            return &kArtHelpControls[i];
        }
    }
    return nullptr;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

} // namespace

TEST(kGameArtList, TheHelpPageNamesEveryMappedInputOnTheLineOfWhatItDoes)
{
    const std::vector<Mapping> mappings = InputMappings();
    ASSERT_GT(mappings.size(), 20u);
    std::map<std::string, int> used;
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(m.device + ":" + m.input + " " + m.state);
        auto action = StateActions.find(m.state);
        ASSERT_NE(StateActions.end(), action) << "a state the test does not know";
        const kArtHelpControl* control = FindControl(action->second);
        ASSERT_NE(nullptr, control) << "no line \"" << action->second << "\"";
        EXPECT_TRUE(HoldsWords(Cell(*control, m.device), ShownName(m)))
            << "\"" << Cell(*control, m.device) << "\" does not name " << ShownName(m);
        used[control->action]++;
    }
    // And no line tells of something that no input does.
    for (int i = 0; i < kArtHelpControlsSize; i++) {
        EXPECT_GT(used[kArtHelpControls[i].action], 0) << kArtHelpControls[i].action;
    }
}

TEST(kGameArtList, TheHelpPageSaysWhatTheReadmesControlsTableSays)
{
    // The rows of the table under "| Action", as action, keyboard, mouse
    // and controller.
    const std::string readme = kTestTempDir::ReadFile(KESTREL_SOURCE_DIR "/README.md");
    const size_t table = readme.find("| Action");
    ASSERT_NE(std::string::npos, table);
    std::istringstream in(readme.substr(table));
    std::map<std::string, std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line) && line.compare(0, 1, "|") == 0) {
        std::vector<std::string> cells;
        std::istringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) {
            cells.push_back(Trim(cell));
        }
        ASSERT_EQ(4u, cells.size()) << line;
        rows[cells[0]] = cells;
    }
    EXPECT_EQ(size_t(kArtHelpControlsSize), rows.size());
    for (int i = 0; i < kArtHelpControlsSize; i++) {
        const kArtHelpControl& c = kArtHelpControls[i];
        SCOPED_TRACE(c.action);
        auto row = rows.find(c.action);
        ASSERT_NE(rows.end(), row) << "not in the README";
        EXPECT_EQ(row->second[1], c.keyboard);
        EXPECT_EQ(row->second[2], c.mouse);
        EXPECT_EQ(row->second[3], c.controller);
    }
}
