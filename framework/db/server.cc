/*
 * Db::Server is the single process-wide owner of open databases, global attributes and resource
 * sets. Open only marks it usable; OpenDatabase, OpenGlobals and OpenResourceSets then read files
 * from data:tables/. Each kind is kept in its own array and searched linearly by name, and the
 * first match wins. Locators reach the databases through Instance, and Close drops all three
 * collections at once.
 */
#include "db/server.h"
#include "db/table.h"
#include "xml/kxmlspreadsheet.h"

TOLL_IMPLEMENT_RTTI(Db::Server, Foundation::RefCounted)

namespace Db
{

namespace
{

/// The reader's text of a cell the sheet leaves empty.
const char* const UnsetText = "<invalid>";

// Same path rule as Database::FileNameOf: "globals" becomes "data:tables/globals.xml".
kString TablePath(const kString& name)
{
    return kString("data:tables/") + name + ".xml";
}

} // namespace

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false)
{
    // Only one server may exist at a time; the constructor registers it and the destructor clears
    // the slot.
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    // Open creates nothing itself; databases are added afterwards with OpenDatabase, which
    // requires the server to be open.
    k_assert(0 == this->databaseArray.Size());
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    this->databaseArray.Clear();
    // Drops the databases, global attributes and resource sets, so the server can be opened again
    // empty.
    this->globalAttrs.Delete();
    this->resourceSetArray.Clear();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
bool
Server::OpenDatabase(const kString& name)
{
    k_assert(this->isOpen);
    k_assert(!name.IsEmpty());
    // A database name must not already be open on this server.
    k_assert(0 == this->FindDatabase(name));
    Ptr<Database> db = kNew(Database);
    db->SetName(name);
    if (!db->Open()) {
        kError("Db::Server::OpenDatabase(): failed to open database '%s'!", name.Get());
    }
    this->databaseArray.Append(db);
    return true;
}

//------------------------------------------------------------------------------
Database*
Server::FindDatabase(const kString& name) const
{
    for (int i = 0; i < this->databaseArray.Size(); i++) {
        if (this->databaseArray[i]->GetName() == name) {
            return this->databaseArray[i].get();
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
bool
Server::OpenGlobals(const kString& name)
{
    k_assert(this->isOpen);
    k_assert(this->globalAttrs.Size() == 0);
    const kString fileName = TablePath(name);
    kXmlSpreadSheet sheet;
    sheet.SetFilename(fileName);
    if (!sheet.Open()) {
        kError("Db::Server::OpenGlobals(): could not open globals attribute file '%s'", fileName.Get());
    }
    // Only the first worksheet is read; it must exist and have at least its title row.
    if (0 == sheet.NumTables() || sheet.TableAt(0)->NumRows() < 1) {
        kError("Db::Server::OpenGlobals(): globals attribute file '%s' has no table!\n", fileName.Get());
    }
    const kXmlTable& table = *sheet.TableAt(0);
    // Row 0 holds the column titles, so a sheet of 5 rows yields 4 attributes, read from rows 1 to
    // 4.
    this->globalAttrs.SetSize(table.NumRows() - 1);
    for (int row = 1; row < table.NumRows(); row++) {
        Attr& attr = this->globalAttrs[row - 1];
        attr.name = table.Cell(row, "Id").AsString();
        const kString& typeName = table.Cell(row, "Type").AsString();
        kVariant::Type type = kVariant::Void;
        // Each attribute needs a known, non-void type name in its Type column; anything else is
        // fatal, and the message names the attribute and the file.
        if (!Table::TypeFromName(typeName, type) || kVariant::Void == type) {
            kError("Db::Server::OpenGlobals(): Invalid type string '%s' in global attribute table!\n"
                   "(attribute '%s', file '%s')\n",
                   typeName.Get(), attr.name.Get(), fileName.Get());
        }
        const kXmlTableCell& valueCell = table.Cell(row, "Value");
        // An empty text cell means the empty text, not the reader's marker.
        if (kVariant::String == type && valueCell.AsString() == UnsetText) {
            attr.value.SetString("");
        } else {
            // Other types, and text cells that have content, are converted by Table::ReadValue
            // according to the declared type.
            Table::ReadValue(valueCell, type, attr.value);
        }
    }
    return true;
}

//------------------------------------------------------------------------------
const Attr*
Server::FindGlobalAttr(const kString& name) const
{
    // Linear search; when names are duplicated, the earlier row wins.
    for (int i = 0; i < this->globalAttrs.Size(); i++) {
        if (this->globalAttrs[i].name == name) {
            return &this->globalAttrs[i];
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
const kVariant&
Server::GetGlobalAttr(const kString& name) const
{
    const Attr* attr = this->FindGlobalAttr(name);
    // Unlike FindGlobalAttr, a missing name is fatal rather than null; call HasGlobalAttr first
    // when the attribute may be absent.
    if (!attr) {
        kError("Db::Server::GetGlobalAttr(): unknown global attribute '%s'!", name.Get());
    }
    return attr->value;
}

//------------------------------------------------------------------------------
bool
Server::HasGlobalAttr(const kString& name) const
{
    return 0 != this->FindGlobalAttr(name);
}

//------------------------------------------------------------------------------
bool
Server::OpenResourceSets(const kString& name)
{
    // The server must hold no sets yet, so this runs once until Close clears them.
    k_assert(0 == this->resourceSetArray.Size());
    const kString fileName = TablePath(name);
    kXmlSpreadSheet sheet;
    sheet.SetFilename(fileName);
    if (!sheet.Open()) {
        kError("Db::Server::OpenResourceSets(): could not open resource table '%s'!", name.Get());
    }
    // A file without worksheets is fatal, and every worksheet needs at least its title row.
    if (0 == sheet.NumTables()) {
        kError("Db::Server::OpenResourceSets(): resource table '%s' has no worksheet!\n", fileName.Get());
    }
    for (int i = 0; i < sheet.NumTables(); i++) {
        const kXmlTable& table = *sheet.TableAt(i);
        if (table.NumRows() < 1) {
            kError("Db::Server::OpenResourceSets(): worksheet '%s' of '%s' is empty!\n",
                   table.Name().Get(), fileName.Get());
        }
        // The top-left title picks the layout: "State" means one set per column, and anything else
        // means one set per row.
        if (table.CellAt(0, 0).AsString() == "State") {
            this->ReadResourceColumns(table);
        } else {
            this->ReadResourceRows(table);
        }
    }
    return true;
}

//------------------------------------------------------------------------------
/**
    One set per column after the first, named by its title; each row names
    an entry in its first cell.
*/
void
Server::ReadResourceColumns(const kXmlTable& table)
{
    // For a sheet titled State | Soldier | Tank, column 1 makes the set "Soldier" and column 2 the
    // set "Tank", each with one entry per state row.
    for (int col = 1; col < table.NumColumns(); col++) {
        Ptr<ResourceSet> set = kNew(ResourceSet);
        set->SetId(table.CellAt(0, col).AsString());
        for (int row = 1; row < table.NumRows(); row++) {
            const kString& resources = table.CellAt(row, col).AsString();
            // A cell left empty in the sheet adds no entry for that state.
            if (resources != UnsetText) {
                set->AddEntry(table.CellAt(row, 0).AsString(), resources);
            }
        }
        this->resourceSetArray.Append(set);
    }
}

//------------------------------------------------------------------------------
/**
    One set per row after the titles, named by its "Id" cell; each column
    after the first names an entry by its title.
*/
void
Server::ReadResourceRows(const kXmlTable& table)
{
    // A sheet with set rows but no resource column is fatal; a sheet that has only its title row
    // passes.
    if (table.NumRows() > 1 && table.NumColumns() < 2) {
        kError("Db::Server::OpenResourceSets(): worksheet '%s' of '%s' has resource sets but no "
               "resource column!\n",
               table.Name().Get(), table.FileName().Get());
    }
    for (int row = 1; row < table.NumRows(); row++) {
        Ptr<ResourceSet> set = kNew(ResourceSet);
        // The set id is read from the column titled Id; entry names come from the titles of
        // columns 1 onward.
        set->SetId(table.Cell(row, "Id").AsString());
        for (int col = 1; col < table.NumColumns(); col++) {
            const kString& resources = table.CellAt(row, col).AsString();
            if (resources != UnsetText) {
                set->AddEntry(table.CellAt(0, col).AsString(), resources);
            }
        }
        this->resourceSetArray.Append(set);
    }
}

//------------------------------------------------------------------------------
ResourceSet*
Server::FindResourceSet(const kString& id) const
{
    // The first set with a matching id wins, across all worksheets in reading order.
    for (int i = 0; i < this->resourceSetArray.Size(); i++) {
        if (this->resourceSetArray[i]->GetId() == id) {
            return this->resourceSetArray[i].get();
        }
    }
    return nullptr;
}

} // namespace Db
