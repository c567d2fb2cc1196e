#ifndef RS_APPLICATION_RSRULESSTANDIN_H
#define RS_APPLICATION_RSRULESSTANDIN_H
//------------------------------------------------------------------------------
/**
    @class RsRulesStandIn
    What the application asks of the game's rules server, answered here
    until that server exists: the level table index of the start level,
    the direct load of a level (with the command line's difficulty), the
    reset for a new game, the difficulty, the menus' return state and the
    paused flag. The operations keep the rules server's names, so that
    each call moves over to it unchanged.
*/
#include "util/kstring.h"

class RsRulesStandIn
{
public:
    /// Difficulty before a game sets one.
    static constexpr int DifficultyNotSet = 4;

    RsRulesStandIn();

    /// The index of the level table entry of that name, or -1.
    static int FindLevelIndex(const kString& name);
    /// The index of the application's start level in the level table, or -1.
    int GetCurrentLevelIndex() const;
    /// The next level to load.
    int GetNextLevelIndex() const;

    /// Makes the level the start level and requests "LoadLevel"; a name
    /// that is not one of "levels:scrollevel..." is fatal. The command
    /// line's difficulty applies unless a menu game was started.
    void LoadLevel(const kString& name);
    /// The application's time factor 1, no current level, no difficulty,
    /// the first level next, return state "MainMenu".
    void ResetForNewGame();

    /// 0, 1 or 2 (asserted).
    void SetDifficulty(int difficulty);
    int GetDifficulty() const;
    void SetReturnState(const kString& state);
    const kString& GetReturnState() const;
    void SetPaused(bool paused);
    bool IsPaused() const;

private:
    int nextLevelIndex;
    int difficulty;
    kString returnState;
    bool paused;
};

//------------------------------------------------------------------------------
inline int
RsRulesStandIn::GetNextLevelIndex() const
{
    return this->nextLevelIndex;
}

inline int
RsRulesStandIn::GetDifficulty() const
{
    return this->difficulty;
}

inline const kString&
RsRulesStandIn::GetReturnState() const
{
    return this->returnState;
}

inline void
RsRulesStandIn::SetReturnState(const kString& state)
{
    this->returnState = state;
}

inline void
RsRulesStandIn::SetPaused(bool p)
{
    this->paused = p;
}

inline bool
RsRulesStandIn::IsPaused() const
{
    return this->paused;
}

#endif
