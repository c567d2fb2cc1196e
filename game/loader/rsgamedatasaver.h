#ifndef RS_LOADER_RSGAMEDATASAVER_H
#define RS_LOADER_RSGAMEDATASAVER_H
//------------------------------------------------------------------------------
/**
    @class Loader::RsGameDataSaver
    Writes the highscore list as "GameHighscore" with one "Record" (Name,
    Range) per entry, in list order.
*/
#include "game/loader/gamedatasaver.h"

namespace Game
{
class RsHighscore;
}

namespace Loader
{

class RsGameDataSaver : public GameDataSaver
{
public:
    explicit RsGameDataSaver(const Game::RsHighscore& highscore);

protected:
    bool WriteContent(TiXmlElement* root) override;

private:
    const Game::RsHighscore& highscore;
};

} // namespace Loader
#endif
