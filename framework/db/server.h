#ifndef TOLL_DB_SERVER_H
#define TOLL_DB_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Db::Server
    The database server singleton: it owns the open databases, the global
    attributes and the resource sets, all read-only data from XML
    spreadsheets at "data:tables/" + name + ".xml". Entities find their rows
    through Db::Locator and Db::Entity.

    Malformed data stops the program with a message naming the file and the
    entry; which files exist is the caller's concern (the application opens
    only those it finds).
*/
#include "db/attr.h"
#include "db/database.h"
#include "db/resourceset.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"
#include "util/kvariant.h"

class kXmlTable;

namespace Db
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Closes an open server and clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();
    /// Whether the singleton exists.
    static bool HasInstance();

    /// Asserts that it is closed and empty; true.
    bool Open();
    /// Releases the databases, the global attributes and the resource sets.
    void Close();
    bool IsOpen() const;

    //--- databases ------------------------------------------------------------
    /// Opens "data:tables/" + name + ".xml" as a database; a second database
    /// of one name asserts.
    bool OpenDatabase(const kString& name);
    /// The open database of that name, or null.
    Database* FindDatabase(const kString& name) const;

    //--- global attributes ----------------------------------------------------
    /// Reads the global attributes from the first worksheet of
    /// "data:tables/" + name + ".xml": one attribute per row below the
    /// titles "Id", "Type" and "Value". Asserts that none are read yet.
    bool OpenGlobals(const kString& name);
    /// The value of a global attribute; an unknown name is a fatal error.
    const kVariant& GetGlobalAttr(const kString& name) const;
    bool HasGlobalAttr(const kString& name) const;
    int GetNumGlobalAttrs() const;

    //--- resource sets --------------------------------------------------------
    /// Reads every worksheet of "data:tables/" + name + ".xml" as resource
    /// sets: one per column after the first when cell (0, 0) is "State",
    /// else one per row, named by its "Id" cell. Asserts that none are read
    /// yet.
    bool OpenResourceSets(const kString& name);
    /// The first resource set of that id, or null.
    ResourceSet* FindResourceSet(const kString& id) const;
    int GetNumResourceSets() const;

private:
    const Attr* FindGlobalAttr(const kString& name) const;
    void ReadResourceColumns(const kXmlTable& sheet);
    void ReadResourceRows(const kXmlTable& sheet);

    static Server* Singleton;

    bool isOpen;
    kArray<Ptr<Database>> databaseArray;
    kFixedArray<Attr> globalAttrs;
    kArray<Ptr<ResourceSet>> resourceSetArray;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::HasInstance()
{
    return 0 != Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline int
Server::GetNumGlobalAttrs() const
{
    return this->globalAttrs.Size();
}

inline int
Server::GetNumResourceSets() const
{
    return this->resourceSetArray.Size();
}

} // namespace Db

#endif
