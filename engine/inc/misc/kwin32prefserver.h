#ifndef K_WIN32PREFSERVER_H
#define K_WIN32PREFSERVER_H
//------------------------------------------------------------------------------
/**
    @class kWin32PrefServer
    The preference server the program runs with. It keeps the texts in the
    per-user preference file of its company and application (platform/os
    osprefs), read on every look-up and replaced whole on every write, so
    nothing is cached and a crash never loses the old values. A broken file
    is reported once and ignored: it reads as empty and the next write
    replaces it. Store errors make Open and the writes return false and the
    reads return empty text.
*/
#include "misc/kprefserver.h"

class kWin32PrefServer : public kPrefServer
{
public:
    kWin32PrefServer();
    /// Closes an open server.
    virtual ~kWin32PrefServer();

    /// Opens the store of the company's application; false when its folder
    /// cannot be had.
    virtual bool Open();
    virtual void Close();
    virtual bool KeyExists(const kString& key) const;
    virtual bool WriteGeneric(const kString& key, const kString& value);
    /// Texts of 1024 characters or more read as empty.
    virtual kString ReadGeneric(const kString& key) const;

    static const kClassModule Module;

private:
    /// The preference file's path; empty while closed.
    kString rootKey;
    /// A broken file is reported only once until it is rewritten.
    mutable bool brokenReported;
};

#endif
