/*
 * Reads the records under "GameHighscore" and passes each one to the highscore list's Insert.
 */
#include "game/loader/rsgamedataloader.h"
#include "game/game/rshighscore.h"

#include <tinyxml.h>

namespace Loader
{

//------------------------------------------------------------------------------
RsGameDataLoader::RsGameDataLoader(Game::RsHighscore* hs) :
    highscore(hs)
{
    k_assert(hs);
}

//------------------------------------------------------------------------------
bool
RsGameDataLoader::ReadContent(TiXmlElement* root)
{
    TiXmlElement* list = this->FirstChild(root, "GameHighscore");
    // A file without "GameHighscore" still loads with no records; returning true means the file is
    // never kept aside.
    if (!list) {
        return true;
    }
    for (TiXmlElement* elm = this->FirstChild(list, "Record"); elm; elm = this->NextChild(elm, "Record")) {
        Game::RsHighscore::PlayerRecord record;
        record.name = this->GetStringAttr(elm, "Name", "Invalid");
        // The score is read from "Range", as RsGameDataSaver writes it; if absent, it is 0.
        record.score = this->GetIntAttr(elm, "Range", 0);
        this->highscore->Insert(record);
    }
    return true;
}

} // namespace Loader
