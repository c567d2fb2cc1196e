/*
 * Loads a save-data file in stages, and each stage can reject it: the mangled path must exist, the
 * XML must parse, the root must be "GameData", CheckRoot must accept its AppName and Version, and
 * the subclass's ReadContent must succeed. A missing file or a version mismatch only returns
 * false, while every other rejection goes through KeepAside, which renames the file. The attribute
 * helpers give subclasses defaults for absent attributes and turn UTF-8 back into Latin-1, the
 * reverse of what GameDataSaver writes.
 */
#include "game/loader/gamedataloader.h"
#include "application/app.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmldocument.h"
#include "platform/os/osfile.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace
{

/// The version as a number in every locale; 0 when it is none.
float VersionNumber(const char* text)
{
    // from_chars ignores the locale and leaves value untouched when no number starts the text, so
    // "abc" gives 0; it reads the longest numeric prefix, so "1.2b" gives 1.2.
    float value = 0.0f;
    std::from_chars(text, text + strlen(text), value, std::chars_format::general);
    return value;
}

} // namespace

namespace Loader
{

//------------------------------------------------------------------------------
GameDataLoader::GameDataLoader() :
    isLoaded(false)
{
}

//------------------------------------------------------------------------------
GameDataLoader::~GameDataLoader()
{
}

//------------------------------------------------------------------------------
bool
GameDataLoader::IsLoaded() const
{
    return this->isLoaded;
}

//------------------------------------------------------------------------------
bool
GameDataLoader::Load(const kString& fileName)
{
    // A second Load after a successful one is refused; after a failed one isLoaded stays false, so
    // the call may be repeated.
    k_assert(!this->IsLoaded());
    k_assert(!fileName.IsEmpty());
    kFileServer2* fileServer = kFileServer2::Instance();
    const kString path = fileServer->ManglePath(fileName);
    // A missing file is not kept aside, since there is nothing to rename.
    if (!fileServer->FileExists(path)) {
        kPrintf("Can't load profiles, file '%s' does not exist!\n", path.Get());
        return false;
    }
    TiXmlDocument doc;
    if (!kXmlLoadDocument(doc, path)) {
        kPrintf("Error parsing file '%s': %s\n", path.Get(), kXmlErrorText(doc).Get());
        return KeepAside(path);
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || 0 != strcmp(root->Value(), "GameData")) {
        kPrintf("Error parsing level file '%s': does not contain 'GameData'! (invalid root element!)\n", path.Get());
        return KeepAside(path);
    }
    // A file of another version returns false and stays where it is; a foreign or incomplete root
    // is renamed.
    switch (this->CheckRoot(root, path)) {
    case RootOther:
        return false;
    case RootBroken:
        return KeepAside(path);
    case RootOurs:
        break;
    }
    if (!this->ReadContent(root)) {
        kPrintf("Error parsing profiles file '%s'!\n", path.Get());
        return KeepAside(path);
    }
    this->isLoaded = true;
    return true;
}

//------------------------------------------------------------------------------
/**
    A damaged or foreign file would be overwritten by the next save: it is
    kept beside it as "<file>.bad". Always false.
*/
bool
GameDataLoader::KeepAside(const kString& path)
{
    kString bad = path;
    bad.Append(".bad");
    kFileServer2* fileServer = kFileServer2::Instance();
    // An older ".bad" is deleted first, so only the latest rejected file is kept. A failed rename
    // is only logged, and the result is false either way, so callers can return it directly.
    if (fileServer->FileExists(bad)) {
        fileServer->DeleteFile(bad);
    }
    if (os::RenameFile(path.Get(), bad.Get())) {
        kPrintf("GameDataLoader: kept '%s' as '%s'\n", path.Get(), bad.Get());
    } else {
        kPrintf("GameDataLoader: could not keep '%s' as '%s'\n", path.Get(), bad.Get());
    }
    return false;
}

GameDataLoader::RootCheck
GameDataLoader::CheckRoot(TiXmlElement* root, const kString& path) const
{
    const Application::App* app = Application::App::Instance();
    bool hasName = false;
    bool hasVersion = false;
    // Attributes are checked in file order and the first mismatch decides, so a file whose Version
    // precedes a wrong AppName is skipped as RootOther rather than renamed.
    for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
        if (0 == strcmp(a->Name(), "AppName")) {
            if (app->GetAppName() != kString(a->Value())) {
                kPrintf("Error parsing file '%s': this file is not for this app!\n", path.Get());
                return RootBroken;
            }
            hasName = true;
        } else if (0 == strcmp(a->Name(), "Version")) {
            // Versions compare as numbers, so "1.10" equals "1.1"; a version that does not parse
            // counts as 0.
            const float appVersion = VersionNumber(app->GetAppVersion().Get());
            const float fileVersion = VersionNumber(a->Value());
            if (appVersion != fileVersion) {
                kPrintf("Skip parsing file '%s': file has incompatible version! AppVersion:%.3f FileVersion: %.3f\n",
                        path.Get(), appVersion, fileVersion);
                return RootOther;
            }
            hasVersion = true;
        }
    }
    // Both attributes must appear; if either is missing, the file is RootBroken.
    if (!hasName || !hasVersion) {
        kPrintf("Error parsing level file '%s': missing tag in root element!\n", path.Get());
        return RootBroken;
    }
    return RootOurs;
}

//------------------------------------------------------------------------------
TiXmlElement*
GameDataLoader::FirstChild(TiXmlElement* elm, const kString& name)
{
    k_assert(elm);
    return elm->FirstChildElement(name.Get());
}

//------------------------------------------------------------------------------
TiXmlElement*
GameDataLoader::NextChild(TiXmlElement* elm, const kString& name)
{
    k_assert(elm);
    return elm->NextSiblingElement(name.Get());
}

//------------------------------------------------------------------------------
int
GameDataLoader::GetIntAttr(TiXmlElement* elm, const kString& name, int defaultValue)
{
    k_assert(elm);
    const char* text = elm->Attribute(name.Get());
    // atoi gives 0 for text that is not a number; the default applies only when the attribute is
    // absent.
    return text ? atoi(text) : defaultValue;
}

//------------------------------------------------------------------------------
kString
GameDataLoader::GetStringAttr(TiXmlElement* elm, const kString& name, const kString& defaultValue)
{
    k_assert(elm);
    const char* text = elm->Attribute(name.Get());
    if (!text) {
        return defaultValue;
    }
    kString latin1(text);
    latin1.Utf8ToLatin1();
    return latin1;
}

} // namespace Loader
