/*
 * Writes each highscore record, by index from 0, as a "Record" child of "GameHighscore".
 */
#include "game/loader/rsgamedatasaver.h"
#include "game/game/rshighscore.h"

#include <tinyxml.h>

namespace Loader
{

//------------------------------------------------------------------------------
RsGameDataSaver::RsGameDataSaver(const Game::RsHighscore& hs) :
    highscore(hs)
{
}

//------------------------------------------------------------------------------
bool
RsGameDataSaver::WriteContent(TiXmlElement* root)
{
    TiXmlElement* list = this->CreateChild(root, "GameHighscore");
    for (int i = 0; i < this->highscore.GetNumPlayerRecords(); i++) {
        const Game::RsHighscore::PlayerRecord& record = this->highscore.GetRecord(i);
        TiXmlElement* elm = this->CreateChild(list, "Record");
        this->SetStringAttr(elm, "Name", record.name);
        // The score goes under "Range", the name RsGameDataLoader reads; an empty list still
        // writes an empty "GameHighscore".
        this->SetIntAttr(elm, "Range", record.score);
    }
    return true;
}

} // namespace Loader
