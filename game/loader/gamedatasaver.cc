/*
 * Builds the whole XML document in memory: a "GameData" root carrying the application's name and
 * version, which GameDataLoader checks, plus the subclass's content. It then writes the document
 * to a temporary file and renames that to the target's name. The helpers append elements and write
 * attributes, converting Latin-1 strings to UTF-8.
 */
#include "game/loader/gamedatasaver.h"
#include "application/app.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmldocument.h"
#include "platform/os/osfile.h"

#include <tinyxml.h>

namespace Loader
{

//------------------------------------------------------------------------------
GameDataSaver::GameDataSaver()
{
}

//------------------------------------------------------------------------------
GameDataSaver::~GameDataSaver()
{
}

//------------------------------------------------------------------------------
bool
GameDataSaver::Save(const kString& fileName)
{
    k_assert(!fileName.IsEmpty());
    TiXmlDocument doc;
    // Once linked, the declaration and root belong to doc and are freed when it goes out of scope.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("GameData");
    doc.LinkEndChild(root);
    const Application::App* app = Application::App::Instance();
    this->SetStringAttr(root, "AppName", app->GetAppName());
    this->SetStringAttr(root, "Version", app->GetAppVersion());
    if (!this->WriteContent(root)) {
        kError("Write of data to xml document failed!");
    }

    kFileServer2* fileServer = kFileServer2::Instance();
    kString path = fileServer->ManglePath(fileName);
    // The folder is the mangled path cut just after its last slash, so "save/data/game.xml" gives
    // "save/data/"; a path with no slash creates no folder.
    kString folder = path;
    folder.StripTrailingSlash();
    if (const char* slash = folder.GetLastSlash()) {
        folder.TerminateAtIndex(int(slash - folder.Get()) + 1);
        if (!fileServer->MakePath(folder)) {
            kPrintf("GameDataSaver: cannot create the folder '%s' of '%s'\n", folder.Get(), fileName.Get());
            return false;
        }
    }
    // The old file is replaced only by a completely written one.
    kString tempPath = path;
    tempPath.Append(".tmp");
    if (!kXmlSaveDocument(doc, tempPath) || !os::RenameFile(tempPath.Get(), path.Get())) {
        kPrintf("GameDataSaver: cannot write '%s'\n", fileName.Get());
        fileServer->DeleteFile(tempPath);
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
TiXmlElement*
GameDataSaver::CreateChild(TiXmlElement* parent, const kString& name)
{
    k_assert2(parent, "parrent");
    k_assert(!name.IsEmpty());
    TiXmlElement* child = new TiXmlElement(name.Get());
    // LinkEndChild hands the element to the parent, which frees it along with the document.
    parent->LinkEndChild(child);
    return child;
}

//------------------------------------------------------------------------------
void
GameDataSaver::SetIntAttr(TiXmlElement* elm, const kString& name, int value)
{
    k_assert(elm);
    kString text;
    text.Format("%d", value);
    elm->SetAttribute(name.Get(), text.Get());
}

//------------------------------------------------------------------------------
void
GameDataSaver::SetStringAttr(TiXmlElement* elm, const kString& name, const kString& value)
{
    k_assert(elm);
    kString utf8 = value;
    // Stored as UTF-8; GameDataLoader::GetStringAttr converts it back to Latin-1 on reading.
    utf8.Latin1ToUtf8();
    elm->SetAttribute(name.Get(), utf8.Get());
}

} // namespace Loader
