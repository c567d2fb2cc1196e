#ifndef K_LOCALESERVER_H
#define K_LOCALESERVER_H
//------------------------------------------------------------------------------
/**
    @class kLocaleServer
    Every text the player reads is looked up by an id in locale tables, so
    the game is translated by exchanging spreadsheets. A locale table is an
    XML spreadsheet whose first worksheet has the columns "ID" and "Text"
    (others are ignored) under its title row, one text per row. Ids are
    unique across all tables; "\t" and "\n" in a text become a tab and a
    line feed. A singleton at "/sys/servers/locale".
*/
#include "kernel/kroot.h"
#include "util/karray.h"
#include "util/khashmap.h"
#include "util/kstring.h"

class kLocaleServer : public kRoot
{
public:
    kLocaleServer();
    /// Closes an open server.
    virtual ~kLocaleServer();
    /// The server (asserts that it exists).
    static kLocaleServer* Instance();

    /// Marks the server open; true.
    bool Open();
    /// Marks it closed; the tables stay loaded.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    /// Loads the texts of a locale table; a file added before is skipped.
    /// Unreadable files, empty tables and repeated ids are fatal errors.
    void AddLocaleTable(const kString& filename);
    /// The text of an id, valid until the next AddLocaleTable. An id that no
    /// table defines prints a warning and gives "Localize: " and the id; that
    /// text stays valid as long as the server lives.
    const char* GetLocaleText(const char* id);

    static const kClassModule Module;

private:
    static kLocaleServer* Singleton;

    bool isOpen;
    kHashMap idMap;
    kArray<kString> textArray;
    kArray<kString> loadedFiles;
    /// The fallback texts of ids that were asked for but are not defined.
    kHashMap missingMap;
    kArray<kString*> missingTexts;
};

#endif
