#ifndef RS_GAME_RSHIGHSCORE_H
#define RS_GAME_RSHIGHSCORE_H
//------------------------------------------------------------------------------
/**
    @class Game::RsHighscore
    The ten best scores, highest first. Names are upper-case Latin-1.
*/
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Game
{

class RsHighscore : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    struct PlayerRecord
    {
        kString name;
        int score = 0;
    };

    static constexpr int NumDifficulty = 3;
    static constexpr int MaxRecords = 10;

    RsHighscore();

    int GetNumPlayerRecords() const;
    const PlayerRecord& GetRecord(int i) const;
    /// Puts the record before the first lower score, drops what falls past
    /// the tenth place and returns the new record's place (MaxRecords when a
    /// full list did not take it).
    int Insert(const PlayerRecord& record);
    void SetRecordName(int i, const kString& name);

    /// A to Z and the umlauts the game's font knows.
    static kString ToUpperName(const kString& name);

private:
    kArray<PlayerRecord> records;
};

} // namespace Game
#endif
