#ifndef K_DATACHECK_H
#define K_DATACHECK_H
//------------------------------------------------------------------------------
/**
    Holds the data set to the game's schema (game/loader/rsgameschema.h):
    every table, column and type the code reads, every row it names, every
    cross reference (weapons, bullets, items, effects, sounds, graphics,
    event scripts, levels), and the rules that keep each level playable:
    one camera with a path toward +z, one player, an exit the camera passes
    within the time limit (or, in a boss part, stops short of, with its
    bosses on screen), enemies that move, and filling stations close enough
    that a tank lasts from one to the next.

    The generator validates what it built before it writes anything; the
    tree check reads a written tree back with the engine's own readers and
    validates that, together with what only files show.
*/
#include "kgamedata.h"

#include <string>
#include <vector>

class kDataProblems
{
public:
    /// "where: what".
    void Add(const std::string& where, const std::string& what);
    bool IsEmpty() const { return this->lines.empty(); }
    const std::vector<std::string>& GetLines() const { return this->lines; }
    /// True when a line holds the text.
    bool Mentions(const std::string& text) const;

private:
    std::vector<std::string> lines;
};

/// The checks of the data itself, wherever it came from.
void kValidateGameData(const kGameData& data, kDataProblems& problems);

struct kCheckOptions
{
    /// Also check the art; it is checked anyway when the art manifest exists.
    bool art = false;
};

/// Reads the tree below the data assigns (kSetDataAssigns) and checks it
/// whole; true when it holds no problem.
bool kCheckDataTree(const kCheckOptions& options, kDataProblems& problems);

#endif
