#ifndef K_VARIABLESERVER_H
#define K_VARIABLESERVER_H
//------------------------------------------------------------------------------
/**
    @class kVariableServer
    Hands out variable handles and keeps the global variables. A variable
    name is declared once, optionally with a four-character code, and gets
    the next handle (its index in the registry); declarations are never
    removed. Values live in kVariables tagged with handles, either in
    variable contexts of their own or in the server's global context.
    Singleton at "/sys/servers/variable".

    Variable codes put the first character of their text in the lowest byte,
    so a code made from a text prints as that text.
*/
#include "kernel/kroot.h"
#include "variable/kvariable.h"
#include "variable/kvariablecontext.h"
#include "util/karray.h"
#include "util/kstring.h"

class kVariableServer : public kRoot
{
public:
    kVariableServer();
    ~kVariableServer() override;

    /// The server (asserts that it exists).
    static kVariableServer* Instance();

    //--- declarations ---------------------------------------------------------
    /// The handle of a name and code; a name or code that is already taken by
    /// another declaration is fatal.
    kVariable::Handle DeclareVariable(const char* varName, kFourCC varFourCC);
    /// The handle of a name, declared (with code 0) when new.
    kVariable::Handle GetVariableHandleByName(const char* varName);
    /// The handle of a name, or InvalidHandle.
    kVariable::Handle FindVariableHandleByName(const char* varName) const;
    /// The handle of a code, or InvalidHandle.
    kVariable::Handle FindVariableHandleByFourCC(kFourCC varFourCC) const;
    /// The declared name of a handle, null when it is empty.
    const char* GetVariableName(kVariable::Handle h) const;
    int GetNumVariables() const;
    /// Name and code of the declaration at an index.
    void GetVariableAt(int index, const char*& outName, kFourCC& outFourCC) const;

    //--- global variables -----------------------------------------------------
    /// Sets the global variable of a handle, appending it when missing.
    void SetFloatVariable(kVariable::Handle h, float val);
    void SetIntVariable(kVariable::Handle h, int val);
    void SetVectorVariable(kVariable::Handle h, const vector4& val);
    void SetStringVariable(kVariable::Handle h, const char* val);
    /// The value of a global variable; a missing one is fatal.
    float GetFloatVariable(kVariable::Handle h) const;
    int GetIntVariable(kVariable::Handle h) const;
    const vector4& GetVectorVariable(kVariable::Handle h) const;
    const char* GetStringVariable(kVariable::Handle h) const;
    kVariableContext& GetGlobalVariableContext();

    //--- codes ----------------------------------------------------------------
    /// Up to four letters or digits of a text, first in the lowest byte;
    /// other positions stay blank.
    static kFourCC StringToFourCC(const char* str);
    /// The four characters of a code, lowest byte first, terminated.
    static const char* FourCCToString(kFourCC fourcc, char* buf, int bufSize);

    /// The class module of kvariableserver.
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    struct Declaration
    {
        kString name;
        kFourCC fourcc = 0;
    };

    /// The global variable of a handle; fatal with the getter's message when missing.
    const kVariable& GetGlobal(kVariable::Handle h, const char* missingFormat) const;
    /// The global variable of a handle, appended with a type when missing.
    kVariable& SetGlobal(kVariable::Handle h, kVariable::Type type);

    static kVariableServer* Singleton;

    kVariableContext globalVariableContext;
    kArray<Declaration> registry;
};

#endif
