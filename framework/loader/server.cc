/*
 * Reads level files for the framework. Open stores the application name and file format version
 * and points the "levels" assign at the project's exported levels. LoadLevel parses a file as XML,
 * and ReadLevel checks the root through CheckRoot before handing its Level child to
 * XmlLevelParser. Failures are collected into an error string, which LoadLevel reports through
 * kError.
 */
#include "loader/server.h"
#include "loader/xmllevelparser.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmldocument.h"

#include <tinyxml.h>

TOLL_IMPLEMENT_RTTI(Loader::Server, Foundation::RefCounted)

namespace Loader
{

namespace
{

/// The application every level file is made for.
const char* const LevelAppName = "Tollgate";

} // namespace

// Set by the constructor and cleared by the destructor.
Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    appName("Application"),
    fileFormatVersion("1.0")
{
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open(const kString& name, const kString& version)
{
    // Both name and version must be given; the version becomes the value every level's Version
    // attribute must equal.
    k_assert(!name.IsEmpty());
    k_assert(!version.IsEmpty());
    k_assert(!this->isOpen);
    this->appName = name;
    this->fileFormatVersion = version;
    kFileServer2* fileServer = kFileServer2::Instance();
    // The "levels" assign is set to the mangled project path once, at Open.
    fileServer->SetAssign("levels", fileServer->ManglePath("proj:export/levels"));
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
Game::Level*
Server::LoadLevel(const kString& fileName)
{
    k_assert(!fileName.IsEmpty());
    k_assert(this->isOpen);
    TiXmlDocument doc;
    // When the XML layer gives no reason for the failure, the report says "the file is empty".
    if (!kXmlLoadDocument(doc, fileName)) {
        kString reason = kXmlErrorText(doc);
        if (reason.IsEmpty()) {
            reason = "the file is empty";
        }
        kError("Error parsing level file '%s': %s", fileName.Get(), reason.Get());
    }
    kString error;
    Game::Level* level = this->ReadLevel(doc, fileName, error);
    // A null level means the error string holds the reason, and it is reported here.
    if (!level) {
        kError("%s", error.Get());
    }
    return level;
}

//------------------------------------------------------------------------------
Game::Level*
Server::ReadLevel(const TiXmlDocument& doc, const kString& fileName, kString& outError)
{
    k_assert(this->isOpen);
    if (!this->CheckRoot(doc, fileName, outError)) {
        return nullptr;
    }
    // Only the first Level child of the root is read.
    const TiXmlElement* levelElement = doc.RootElement()->FirstChildElement("Level");
    if (!levelElement) {
        outError.Format("Error parsing level file '%s'! It has no <Level> element.\n", fileName.Get());
        return nullptr;
    }
    Game::XmlLevelParser parser(levelElement, fileName);
    if (!parser.Parse()) {
        outError.Format("Error parsing level file '%s'! %s\n", fileName.Get(), parser.GetError().Get());
        return nullptr;
    }
    // On success the error string is emptied, so callers can test it as well as the returned
    // pointer.
    outError.Delete();
    return parser.GetLevel();
}

//------------------------------------------------------------------------------
/**
    The attributes are judged in the order the file gives them.
*/
bool
Server::CheckRoot(const TiXmlDocument& doc, const kString& fileName, kString& outError) const
{
    const TiXmlElement* root = doc.RootElement();
    // A missing root, or a root with any other name, fails before any attribute is looked at.
    if (!root || kString(root->Value()) != "TollgateLevel") {
        outError.Format("Error parsing level file '%s': not a Tollgate level (invalid root element!)\n",
                        fileName.Get());
        return false;
    }
    bool hasAppName = false;
    bool hasVersion = false;
    // Attributes are checked in file order, and the first wrong AppName or Version decides the
    // error. Example: Version "2.0" with no AppName reports the version, not the missing tag.
    // Other attributes are ignored.
    for (const TiXmlAttribute* attr = root->FirstAttribute(); attr; attr = attr->Next()) {
        const kString name = attr->Name();
        if (name == "AppName") {
            hasAppName = true;
            // AppName is compared with the fixed LevelAppName, not with the name given to Open.
            if (kString(attr->Value()) != LevelAppName) {
                outError.Format("Error parsing level file '%s': level file is not for this app!\n", fileName.Get());
                return false;
            }
        } else if (name == "Version") {
            hasVersion = true;
            if (kString(attr->Value()) != this->fileFormatVersion) {
                outError.Format("Error parsing level file '%s': level file has incompatible version!\n",
                                fileName.Get());
                return false;
            }
        }
    }
    // Both attributes must have been seen. Example: a root with only AppName gives "missing tag".
    if (!hasAppName || !hasVersion) {
        outError.Format("Error parsing level file '%s': missing tag in root element!\n", fileName.Get());
        return false;
    }
    return true;
}

} // namespace Loader
