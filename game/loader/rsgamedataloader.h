#ifndef RS_LOADER_RSGAMEDATALOADER_H
#define RS_LOADER_RSGAMEDATALOADER_H
//------------------------------------------------------------------------------
/**
    @class Loader::RsGameDataLoader
    Inserts every "Record" of the file's "GameHighscore" into a highscore
    list, so that the list keeps the ten best of them, highest first.
*/
#include "game/loader/gamedataloader.h"

namespace Game
{
class RsHighscore;
}

namespace Loader
{

class RsGameDataLoader : public GameDataLoader
{
public:
    explicit RsGameDataLoader(Game::RsHighscore* highscore);

protected:
    bool ReadContent(TiXmlElement* root) override;

private:
    Game::RsHighscore* highscore;
};

} // namespace Loader
#endif
