#ifndef RS_LOADER_GAMEDATASAVER_H
#define RS_LOADER_GAMEDATASAVER_H
//------------------------------------------------------------------------------
/**
    @class Loader::GameDataSaver
    Writes a save-data file: the XML declaration, the root "GameData" with
    the application's name and version, and what a subclass writes into it.
*/
#include "util/kstring.h"

class TiXmlElement;

namespace Loader
{

class GameDataSaver
{
public:
    GameDataSaver();
    virtual ~GameDataSaver();

    /// Creates the file's folder and writes the file; false when either fails.
    bool Save(const kString& fileName);

protected:
    virtual bool WriteContent(TiXmlElement* root) = 0;

    /// A new last child of parent.
    TiXmlElement* CreateChild(TiXmlElement* parent, const kString& name);
    void SetIntAttr(TiXmlElement* elm, const kString& name, int value);
    /// Latin-1 value, written as UTF-8.
    void SetStringAttr(TiXmlElement* elm, const kString& name, const kString& value);
};

} // namespace Loader
#endif
