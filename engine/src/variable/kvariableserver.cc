/*
 * Registers variable names and four-character codes and gives each a handle, which is its position
 * in the registry. Lookup by name or by code is a linear search. DeclareVariable needs the name
 * and the code to agree, while GetVariableHandleByName adds a name without a code when it is
 * missing. The typed Set methods create a global variable of the matching type on first use. The
 * Get methods raise an error for a handle that has no global variable. Only one instance may exist
 * at a time, and it is reachable through Instance.
 */
#include "variable/kvariableserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cctype>
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    // Registers the class below kroot with its instance size, then adds its script commands.
    cl->SetProperName("kVariableServer");
    cl->SetInstanceSize(sizeof(kVariableServer));
    ks->AddClass("kroot", cl);
    kVariableServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kVariableServer);
}

} // namespace

const kClassModule kVariableServer::Module = { "kvariableserver", InitClass, NewObject };
kVariableServer* kVariableServer::Singleton = nullptr;

kVariableServer::kVariableServer() :
    globalVariableContext(4, 4),
    registry(64, 64)
{
    // Only one server may exist: the constructor records itself and the destructor clears the
    // record.
    k_assert(0 == Singleton);
    Singleton = this;
}

kVariableServer::~kVariableServer()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kVariableServer* kVariableServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
kVariable::Handle kVariableServer::DeclareVariable(const char* varName, kFourCC varFourCC)
{
    k_assert(varName);
    k_assert(0 != varFourCC);
    const kVariable::Handle byName = this->FindVariableHandleByName(varName);
    const kVariable::Handle byCode = this->FindVariableHandleByFourCC(varFourCC);
    // When neither the name nor the code is known, a new declaration is appended and its handle
    // returned.
    if (kVariable::InvalidHandle == byName && kVariable::InvalidHandle == byCode) {
        Declaration decl;
        decl.name = varName;
        decl.fourcc = varFourCC;
        return this->registry.Append(decl);
    }
    // Reached when at least one of them is known, and both must point at the same declaration. A
    // known name with a free code, or a name and code on different entries, is an error.
    if (byName != byCode) {
        char buf[5];
        kError("Inconsistent variable declaration: '%s'/'%s'!\n"
               "Either the name or the fourcc code is already used",
               varName, FourCCToString(varFourCC, buf, sizeof(buf)));
    }
    return byName;
}

kVariable::Handle kVariableServer::GetVariableHandleByName(const char* varName)
{
    const kVariable::Handle h = this->FindVariableHandleByName(varName);
    if (kVariable::InvalidHandle != h) {
        return h;
    }
    // On a miss the name is declared with no code, so a lookup by name adds entries to the
    // registry.
    Declaration decl;
    decl.name = varName;
    return this->registry.Append(decl);
}

kVariable::Handle kVariableServer::FindVariableHandleByName(const char* varName) const
{
    k_assert(varName);
    for (int i = 0; i < this->registry.Size(); i++) {
        if (0 == strcmp(this->registry[i].name.Get(), varName)) {
            return i;
        }
    }
    return kVariable::InvalidHandle;
}

kVariable::Handle kVariableServer::FindVariableHandleByFourCC(kFourCC varFourCC) const
{
    k_assert(0 != varFourCC);
    for (int i = 0; i < this->registry.Size(); i++) {
        if (this->registry[i].fourcc == varFourCC) {
            return i;
        }
    }
    return kVariable::InvalidHandle;
}

const char* kVariableServer::GetVariableName(kVariable::Handle h) const
{
    // The handle indexes the registry directly; only the invalid handle is asserted against. A
    // declaration with an empty name gives null.
    k_assert(kVariable::InvalidHandle != h);
    const kString& name = this->registry[h].name;
    return name.IsEmpty() ? nullptr : name.Get();
}

int kVariableServer::GetNumVariables() const
{
    return this->registry.Size();
}

void kVariableServer::GetVariableAt(int index, const char*& outName, kFourCC& outFourCC) const
{
    const Declaration& decl = this->registry[index];
    outName = decl.name.Get();
    outFourCC = decl.fourcc;
}

//------------------------------------------------------------------------------
kVariable& kVariableServer::SetGlobal(kVariable::Handle h, kVariable::Type type)
{
    kVariable* var = this->globalVariableContext.GetVariable(h);
    if (!var) {
        // The variable is looked up again after appending because the context stores its own copy.
        // An existing variable keeps its type; the type argument applies only to a new one.
        this->globalVariableContext.AppendVariable(kVariable(type, h));
        var = this->globalVariableContext.GetVariable(h);
    }
    return *var;
}

const kVariable& kVariableServer::GetGlobal(kVariable::Handle h, const char* missingFormat) const
{
    const kVariable* var = this->globalVariableContext.GetVariable(h);
    if (!var) {
        // A handle outside the registry gets an empty name in the message rather than an
        // out-of-range read.
        const char* name = (h >= 0 && h < this->registry.Size()) ? this->registry[h].name.Get() : "";
        kError(missingFormat, name);
    }
    return *var;
}

void kVariableServer::SetFloatVariable(kVariable::Handle h, float val)
{
    this->SetGlobal(h, kVariable::Float).SetFloat(val);
}

void kVariableServer::SetIntVariable(kVariable::Handle h, int val)
{
    this->SetGlobal(h, kVariable::Int).SetInt(val);
}

void kVariableServer::SetVectorVariable(kVariable::Handle h, const vector4& val)
{
    this->SetGlobal(h, kVariable::Vector4).SetVector4(val);
}

void kVariableServer::SetStringVariable(kVariable::Handle h, const char* val)
{
    this->SetGlobal(h, kVariable::String).SetString(val);
}

float kVariableServer::GetFloatVariable(kVariable::Handle h) const
{
    return this->GetGlobal(h, "Variable  %s does not exist in global variable context!").GetFloat();
}

int kVariableServer::GetIntVariable(kVariable::Handle h) const
{
    return this->GetGlobal(h, "Variable '%s' does not exist in global variable context!").GetInt();
}

const vector4& kVariableServer::GetVectorVariable(kVariable::Handle h) const
{
    return this->GetGlobal(h, "Variable '%s' does not exist in global variable context!")
        .GetVector4();
}

const char* kVariableServer::GetStringVariable(kVariable::Handle h) const
{
    return this->GetGlobal(h, "Variable '%s' does not exist in global variable context!")
        .GetString();
}

kVariableContext& kVariableServer::GetGlobalVariableContext()
{
    return this->globalVariableContext;
}

//------------------------------------------------------------------------------
kFourCC kVariableServer::StringToFourCC(const char* str)
{
    k_assert(str);
    // Characters that are not letters or digits stay spaces, and a shorter string is padded. "ab"
    // gives 'a','b',' ',' ', with the first character in the lowest byte.
    uchar c[4] = { ' ', ' ', ' ', ' ' };
    for (int i = 0; i < 4 && str[i]; i++) {
        if (isalnum(static_cast<uchar>(str[i]))) {
            c[i] = static_cast<uchar>(str[i]);
        }
    }
    return kFourCC(c[0]) | (kFourCC(c[1]) << 8) | (kFourCC(c[2]) << 16) | (kFourCC(c[3]) << 24);
}

const char* kVariableServer::FourCCToString(kFourCC fourcc, char* buf, int bufSize)
{
    k_assert(buf);
    k_assert(bufSize >= 5);
    for (int i = 0; i < 4; i++) {
        // Byte i goes to buf[i], the inverse of StringToFourCC's packing, with a terminator in the
        // fifth byte.
        buf[i] = char((fourcc >> (8 * i)) & 0xff);
    }
    buf[4] = 0;
    return buf;
}
