#ifndef RS_LOADER_GAMEDATALOADER_H
#define RS_LOADER_GAMEDATALOADER_H
//------------------------------------------------------------------------------
/**
    @class Loader::GameDataLoader
    Reads a save-data file written by GameDataSaver and hands its root to a
    subclass. A file of another version is skipped; a file that does not
    parse, is not a save-data file of this application or that the
    subclass refuses is named in the log, kept beside it as "<file>.bad"
    and skipped as well, so that a damaged file costs its content and
    never the game.
*/
#include "util/kstring.h"

class TiXmlElement;

namespace Loader
{

class GameDataLoader
{
public:
    GameDataLoader();
    virtual ~GameDataLoader();

    bool Load(const kString& fileName);
    bool IsLoaded() const;

protected:
    virtual bool ReadContent(TiXmlElement* root) = 0;

    TiXmlElement* FirstChild(TiXmlElement* elm, const kString& name);
    TiXmlElement* NextChild(TiXmlElement* elm, const kString& name);
    int GetIntAttr(TiXmlElement* elm, const kString& name, int defaultValue);
    /// The UTF-8 attribute as Latin-1.
    kString GetStringAttr(TiXmlElement* elm, const kString& name, const kString& defaultValue);

private:
    enum RootCheck
    {
        RootOurs,
        /// Another version: skipped, left as it is.
        RootOther,
        /// Another application's or a damaged root: kept aside.
        RootBroken,
    };

    /// Checks the root's application and version.
    RootCheck CheckRoot(TiXmlElement* root, const kString& fileName) const;
    static bool KeepAside(const kString& path);

    bool isLoaded;
};

} // namespace Loader
#endif
