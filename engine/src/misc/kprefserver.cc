/*
 * Implements a preferences store and the script commands that reach it. Callers set a company and
 * an application name, call Open, read and write values by key, and then Close. Open asserts that
 * both names are set and that the store is not already open. Every typed write turns its value
 * into text for WriteGeneric, and every typed read parses the text ReadGeneric returns, so all
 * types travel through KeyExists, WriteGeneric and ReadGeneric. Only one instance may exist at a
 * time, and Instance returns it.
 */
#include "misc/kprefserver.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "util/karray.h"

#include <cstdlib>

// Set by the constructor and cleared by the destructor, so it is null whenever no instance exists.
kPrefServer* kPrefServer::Singleton = nullptr;

namespace
{

// Registers the class with the kernel under kroot and attaches its script commands. It always
// reports success.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kPrefServer");
    cl->SetInstanceSize(int(sizeof(kPrefServer)));
    ks->AddClass("kroot", cl);
    kPrefServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kPrefServer);
}

/// The numbers of a text split at ","; false unless there are exactly count.
bool SplitNumbers(const kString& text, int count, float* outValues)
{
    // Pieces are parsed with atof, so a piece that is not a number becomes 0. For example, "1,2,3"
    // with count 3 fills 1, 2 and 3, while "1,2" fails before outValues is touched.
    kArray<kString> pieces;
    if (text.Tokenize(",", pieces) != count) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        outValues[i] = float(atof(pieces[i].Get()));
    }
    return true;
}

// Command handlers receive the object as kRoot. The cast holds because these file-local handlers
// are registered only by InitCmds on this class.
kPrefServer* Self(kRoot* obj)
{
    return static_cast<kPrefServer*>(obj);
}

void n_setcompanyname(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetCompanyName(cmd->In()->GetS());
}

void n_getcompanyname(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetCompanyName().Get());
}

void n_setapplicationname(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetApplicationName(cmd->In()->GetS());
}

void n_getapplicationname(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetApplicationName().Get());
}

void n_open(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->Open());
}

void n_close(kRoot* obj, kCmd* /*cmd*/)
{
    Self(obj)->Close();
}

void n_isopen(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->IsOpen());
}

void n_keyexists(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    cmd->Out()->SetB(Self(obj)->KeyExists(key));
}

void n_writestring(kRoot* obj, kCmd* cmd)
{
    // The key is read before the value: the order of In() reads must match the argument letters of
    // the command's signature, here "ss".
    const kString key(cmd->In()->GetS());
    const kString value(cmd->In()->GetS());
    cmd->Out()->SetB(Self(obj)->WriteString(key, value));
}

void n_writeint(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    const int value = cmd->In()->GetI();
    cmd->Out()->SetB(Self(obj)->WriteInt(key, value));
}

void n_writefloat(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    const float value = cmd->In()->GetF();
    cmd->Out()->SetB(Self(obj)->WriteFloat(key, value));
}

void n_writebool(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    const bool value = cmd->In()->GetB();
    cmd->Out()->SetB(Self(obj)->WriteBool(key, value));
}

void n_writevector4(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    vector4 v;
    // Components are read as x, y, z, w, the order of the four f arguments in
    // b_writevector4_sffff.
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    cmd->Out()->SetB(Self(obj)->WriteVector4(key, v));
}

void n_writevector3(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    cmd->Out()->SetB(Self(obj)->WriteVector3(key, v));
}

void n_readstring(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    cmd->Out()->SetS(Self(obj)->ReadString(key).Get());
}

void n_readint(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    cmd->Out()->SetI(Self(obj)->ReadInt(key));
}

void n_readfloat(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    cmd->Out()->SetF(Self(obj)->ReadFloat(key));
}

void n_readbool(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    cmd->Out()->SetB(Self(obj)->ReadBool(key));
}

void n_readvector4(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    const vector4 v = Self(obj)->ReadVector4(key);
    // Outputs go in the order x, y, z, w, matching the four results of ffff_readvector4_s.
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

void n_readvector3(kRoot* obj, kCmd* cmd)
{
    const kString key(cmd->In()->GetS());
    const vector3 v = Self(obj)->ReadVector3(key);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

} // namespace

const kClassModule kPrefServer::Module = {"kprefserver", InitClass, NewObject};

void kPrefServer::InitCmds(kClass* cl)
{
    // Each signature names the result type, the command name and the argument types (v none, s
    // string, i int, f float, b bool). These match what the handler pops from In() and pushes to
    // Out(), so a signature and its handler must change together.
    cl->BeginCmds();
    cl->AddCmd("v_setcompanyname_s", K_FOURCC('S', 'C', 'P', 'N'), n_setcompanyname);
    cl->AddCmd("s_getcompanyname_v", K_FOURCC('G', 'C', 'P', 'N'), n_getcompanyname);
    cl->AddCmd("v_setapplicationname_s", K_FOURCC('S', 'A', 'P', 'N'), n_setapplicationname);
    cl->AddCmd("s_getapplicationname_v", K_FOURCC('G', 'A', 'P', 'N'), n_getapplicationname);
    cl->AddCmd("b_open_v", K_FOURCC('O', 'P', 'E', 'N'), n_open);
    cl->AddCmd("v_close_v", K_FOURCC('C', 'L', 'O', 'S'), n_close);
    cl->AddCmd("b_isopen_v", K_FOURCC('I', 'S', 'O', 'P'), n_isopen);
    cl->AddCmd("b_keyexists_s", K_FOURCC('K', 'E', 'X', 'T'), n_keyexists);
    cl->AddCmd("b_writestring_ss", K_FOURCC('W', 'S', 'T', 'R'), n_writestring);
    cl->AddCmd("b_writeint_si", K_FOURCC('W', 'I', 'N', 'T'), n_writeint);
    cl->AddCmd("b_writefloat_sf", K_FOURCC('W', 'F', 'L', 'T'), n_writefloat);
    cl->AddCmd("b_writebool_sb", K_FOURCC('W', 'B', 'O', 'L'), n_writebool);
    cl->AddCmd("b_writevector4_sffff", K_FOURCC('W', 'V', 'C', '4'), n_writevector4);
    cl->AddCmd("b_writevector3_sfff", K_FOURCC('W', 'V', 'C', '3'), n_writevector3);
    cl->AddCmd("s_readstring_s", K_FOURCC('R', 'S', 'T', 'R'), n_readstring);
    cl->AddCmd("i_readint_s", K_FOURCC('R', 'I', 'N', 'T'), n_readint);
    cl->AddCmd("f_readfloat_s", K_FOURCC('R', 'F', 'L', 'T'), n_readfloat);
    cl->AddCmd("b_readbool_s", K_FOURCC('R', 'B', 'O', 'L'), n_readbool);
    cl->AddCmd("ffff_readvector4_s", K_FOURCC('R', 'V', 'C', '4'), n_readvector4);
    cl->AddCmd("fff_readvector3_s", K_FOURCC('R', 'V', 'C', '3'), n_readvector3);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kPrefServer::kPrefServer() :
    isOpen(false)
{
    // Only one instance may exist at a time; the constructor registers itself as the instance.
    k_assert(0 == Singleton);
    Singleton = this;
}

kPrefServer::~kPrefServer()
{
    // Closes a store that is still open. The qualified call runs this class's Close, because any
    // subclass part of the object is already destroyed at this point.
    if (this->isOpen) {
        kPrefServer::Close();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

// Asserts that an instance exists instead of returning null.
kPrefServer* kPrefServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

void kPrefServer::SetCompanyName(const kString& name)
{
    this->companyName = name;
}

void kPrefServer::SetApplicationName(const kString& name)
{
    this->applicationName = name;
}

// The asserts are the only checks here. The base store has nothing to open, so it always succeeds
// and only marks itself open.
bool kPrefServer::Open()
{
    k_assert(!this->isOpen);
    k_assert(!this->GetCompanyName().IsEmpty());
    k_assert(!this->GetApplicationName().IsEmpty());
    this->isOpen = true;
    return true;
}

void kPrefServer::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

// The base store holds no values: no key exists, writes report failure, and reads give empty text.
// The typed reads turn that empty text into 0, 0.0, false or a default vector.
bool kPrefServer::KeyExists(const kString& /*key*/) const
{
    return false;
}

bool kPrefServer::WriteGeneric(const kString& /*key*/, const kString& /*value*/)
{
    return false;
}

kString kPrefServer::ReadGeneric(const kString& /*key*/) const
{
    return kString();
}

//--- typed values ---------------------------------------------------------------
bool kPrefServer::WriteString(const kString& key, const kString& value)
{
    return this->WriteGeneric(key, value);
}

bool kPrefServer::WriteInt(const kString& key, int value)
{
    // For example, 42 is stored as "42".
    kString text;
    text.Format("%d", value);
    return this->WriteGeneric(key, text);
}

bool kPrefServer::WriteFloat(const kString& key, float value)
{
    kString text;
    // The value gets six decimals: 0.5 is stored as "0.500000", and 0.0000004 is stored as
    // "0.000000".
    text.Format("%.6f", value);
    return this->WriteGeneric(key, text);
}

bool kPrefServer::WriteBool(const kString& key, bool value)
{
    // ReadBool accepts only the exact text "true", so these spellings must stay in step with it.
    return this->WriteGeneric(key, value ? "true" : "false");
}

bool kPrefServer::WriteVector3(const kString& key, const vector3& value)
{
    kString text;
    // Values are comma separated with %f, so (1, 2.5, -3) becomes "1.000000,2.500000,-3.000000",
    // the form SplitNumbers reads back.
    text.Format("%f,%f,%f", value.x, value.y, value.z);
    return this->WriteGeneric(key, text);
}

bool kPrefServer::WriteVector4(const kString& key, const vector4& value)
{
    kString text;
    text.Format("%f,%f,%f,%f", value.x, value.y, value.z, value.w);
    return this->WriteGeneric(key, text);
}

kString kPrefServer::ReadString(const kString& key) const
{
    return this->ReadGeneric(key);
}

int kPrefServer::ReadInt(const kString& key) const
{
    // atoi gives 0 for a missing key and for any text that does not start with a number.
    return atoi(this->ReadGeneric(key).Get());
}

float kPrefServer::ReadFloat(const kString& key) const
{
    return float(atof(this->ReadGeneric(key).Get()));
}

bool kPrefServer::ReadBool(const kString& key) const
{
    // Any text other than "true", including "TRUE" or "1", reads as false.
    return this->ReadGeneric(key) == "true";
}

vector3 kPrefServer::ReadVector3(const kString& key) const
{
    float v[3];
    // A missing value, or one with a different number of pieces, gives a default-constructed
    // vector3 rather than a partly filled one.
    if (!SplitNumbers(this->ReadGeneric(key), 3, v)) {
        return vector3();
    }
    return vector3(v[0], v[1], v[2]);
}

vector4 kPrefServer::ReadVector4(const kString& key) const
{
    float v[4];
    if (!SplitNumbers(this->ReadGeneric(key), 4, v)) {
        return vector4();
    }
    return vector4(v[0], v[1], v[2], v[3]);
}
