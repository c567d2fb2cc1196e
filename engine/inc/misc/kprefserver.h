#ifndef K_PREFSERVER_H
#define K_PREFSERVER_H
//------------------------------------------------------------------------------
/**
    @class kPrefServer
    Small per-user settings that survive between runs, kept in a store keyed
    by company and application name. Every value is stored as text; the
    typed operations convert ("%d", "%.6f", "true"/"false", "%f,%f,%f") and
    go through the generic ones, which a subclass implements for its store.
    The base class stores nothing. A singleton; open it with both names set,
    read or write, close it again. A key that is not stored reads as empty
    text, hence 0, 0.0 or false.
*/
#include "kernel/kroot.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "util/kstring.h"

class kPrefServer : public kRoot
{
public:
    kPrefServer();
    virtual ~kPrefServer();
    /// The server (asserts that it exists).
    static kPrefServer* Instance();

    void SetCompanyName(const kString& name);
    const kString& GetCompanyName() const;
    void SetApplicationName(const kString& name);
    const kString& GetApplicationName() const;

    /// Opens the store; both names must be set.
    virtual bool Open();
    virtual void Close();
    bool IsOpen() const;
    /// True when a value named key is stored; false in the base class.
    virtual bool KeyExists(const kString& key) const;
    /// Stores a text under key; false in the base class.
    virtual bool WriteGeneric(const kString& key, const kString& value);
    /// The text stored under key, empty when there is none.
    virtual kString ReadGeneric(const kString& key) const;

    bool WriteString(const kString& key, const kString& value);
    bool WriteInt(const kString& key, int value);
    bool WriteFloat(const kString& key, float value);
    bool WriteBool(const kString& key, bool value);
    bool WriteVector3(const kString& key, const vector3& value);
    bool WriteVector4(const kString& key, const vector4& value);

    kString ReadString(const kString& key) const;
    int ReadInt(const kString& key) const;
    float ReadFloat(const kString& key) const;
    /// True only for the exact text "true".
    bool ReadBool(const kString& key) const;
    /// Zero unless the text splits at "," into exactly three numbers.
    vector3 ReadVector3(const kString& key) const;
    /// Zero unless the text splits at "," into exactly four numbers.
    vector4 ReadVector4(const kString& key) const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bool isOpen;

private:
    static kPrefServer* Singleton;

    kString companyName;
    kString applicationName;
};

//------------------------------------------------------------------------------
inline bool kPrefServer::IsOpen() const
{
    return this->isOpen;
}

inline const kString& kPrefServer::GetCompanyName() const
{
    return this->companyName;
}

inline const kString& kPrefServer::GetApplicationName() const
{
    return this->applicationName;
}

#endif
