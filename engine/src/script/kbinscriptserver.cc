/*
 * Runs and writes KOB0 binary scripts. A file is a 32-bit magic and a header string followed by
 * blocks that each start with a 32-bit code: a new-object block carries a class and object name, a
 * select block a path, and any other code is a command id followed by a 16-bit argument length and
 * the arguments. Numbers are written little-endian and strings as a 16-bit length followed by the
 * bytes without a terminator. RunScript reads the whole file, lets kKob0Reader split it and
 * replays the blocks on the kernel server's working object; writing goes WriteBegin, then object
 * and command blocks, then WriteEnd.
 */
#include "script/kbinscriptserver.h"
#include "kkob0reader.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kBinScriptServer");
    cl->SetInstanceSize(sizeof(kBinScriptServer));
    ks->AddClass("kscriptserver", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kBinScriptServer);
}

/// Longest argument block a command may write.
const int MaxArgLength = (1 << 15);

bool PutBytes(kFile* file, const void* buf, int len)
{
    // An empty write succeeds without calling Write.
    return 0 == len || file->Write(buf, len) == len;
}

bool PutU16(kFile* file, int val)
{
    // Low byte first: 0x1234 becomes 0x34, 0x12; bits above 16 are dropped.
    const uchar b[2] = { uchar(val & 0xff), uchar((val >> 8) & 0xff) };
    return PutBytes(file, b, 2);
}

bool PutU32(kFile* file, uint val)
{
    const uchar b[4] = { uchar(val & 0xff), uchar((val >> 8) & 0xff), uchar((val >> 16) & 0xff),
                         uchar((val >> 24) & 0xff) };
    return PutBytes(file, b, 4);
}

bool PutString(kFile* file, const char* str)
{
    // A null string is written as length 0; anything longer than 65535 does not fit the 16-bit
    // length.
    const size_t len = str ? strlen(str) : 0;
    if (len > 0xffff) {
        kPrintf("kBinScriptServer: string of %d characters too long for a KOB0 file!\n", int(len));
        return false;
    }
    return PutU16(file, int(len)) && PutBytes(file, str, int(len));
}

int GetArgLength(const kArg& arg)
{
    switch (arg.GetType()) {
        case kArg::Int:
        case kArg::Float:
            return 4;
        case kArg::Bool:
            return 1;
        case kArg::String:
            return 2 + (arg.GetS() ? int(strlen(arg.GetS())) : 0);
        case kArg::Object:
            // Must equal what PutArg writes, since the sum goes into the block's length field
            // ahead of the arguments; a null object is written as "null", hence 4.
            return 2 + (arg.GetO() ? arg.GetO()->GetFullName().Length() : 4);
        case kArg::Void:
            return 0;
        default:
            kError("kBinScriptServer::GetArgLength(): unsupported data type!");
    }
}

bool PutArg(kFile* file, const kArg& arg)
{
    switch (arg.GetType()) {
        case kArg::Int:
            return PutU32(file, uint(arg.GetI()));
        case kArg::Float: {
            const float f = arg.GetF();
            uint bits;
            // The float's bit pattern is copied, not converted, so it reads back exactly.
            memcpy(&bits, &f, sizeof(bits));
            return PutU32(file, bits);
        }
        case kArg::Bool: {
            const uchar b = arg.GetB() ? 1 : 0;
            return PutBytes(file, &b, 1);
        }
        case kArg::String:
            return PutString(file, arg.GetS());
        case kArg::Object:
            return PutString(file, arg.GetO() ? arg.GetO()->GetFullName().Get() : "null");
        case kArg::Void:
            return true;
        default:
            kError("kBinScriptServer::WriteCmd(): unsupported data type!");
    }
}

/// Runs the framed blocks of a file on the working object.
bool RunBlocks(const kKob0Reader& reader, const char* fileName)
{
    kKernelServer* ks = kKernelServer::Instance();
    for (int i = 0; i < reader.GetNumBlocks(); i++) {
        const kKob0Reader::Block& block = reader.GetBlock(i);
        if (kKob0Reader::NewBlock == block.code) {
            kString className, name;
            reader.GetNewArgs(block, className, name);
            if (!ks->FindClass(className.Get())) {
                kPrintf("kBinScriptServer::ReadBlock(): unknown class '%s' in '%s'!\n",
                        className.Get(), fileName);
                return false;
            }
            kRoot* obj = ks->NewNoFail(className.Get(), name.Get());
            if (!obj) {
                kPrintf("kBinScriptServer::ReadBlock(): '_new %s %s' failed in '%s'!\n",
                        className.Get(), name.Get(), fileName);
                return false;
            }
            // A new object becomes the working object, so the commands that follow go to it.
            ks->SetCwd(obj);
        } else if (kKob0Reader::SelBlock == block.code) {
            kString path;
            reader.GetSelPath(block, path);
            // An empty path fails like an unknown one.
            kRoot* obj = path.IsEmpty() ? nullptr : ks->Lookup(path.Get());
            if (!obj) {
                kPrintf("kBinScriptServer::ReadBlock(): '_sel %s' failed!\n", path.Get());
                return false;
            }
            ks->SetCwd(obj);
        } else {
            kRoot* obj = ks->GetCwd();
            k_assert(obj);
            kCmdProto* proto = obj->GetClass()->FindCmdById(block.code);
            if (!proto) {
                // Written by a class version with more commands: skipped.
                continue;
            }
            kCmd* cmd = proto->NewCmd();
            // On broken arguments the command is released before returning; any failure stops the
            // remaining blocks, while objects already created stay.
            if (!reader.ReadArgs(block, cmd)) {
                proto->RelCmd(cmd);
                kPrintf("kBinScriptServer::ReadBlock(): broken arguments of command '%s' in '%s'!\n",
                        kFourCCToString(block.code), fileName);
                return false;
            }
            obj->Dispatch(cmd);
            proto->RelCmd(cmd);
        }
    }
    return true;
}

} // namespace

const kClassModule kBinScriptServer::Module = { "kbinscriptserver", InitClass, NewObject };

kBinScriptServer::kBinScriptServer() :
    refFileServer("/sys/servers/file2")
{
}

kBinScriptServer::~kBinScriptServer()
{
}

//------------------------------------------------------------------------------
bool kBinScriptServer::RunScript(const char* fileName, kString& outResult)
{
    k_assert(fileName);
    outResult.Delete();
    kFile* file = this->refFileServer->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName, "rb")) {
        kPrintf("kBinScriptServer::RunScript(): could not open file '%s'\n", fileName);
        file->Release();
        return false;
    }
    const int fileSize = file->GetSize();
    // At least one byte is allocated so an empty file still gets a buffer; nothing is read then.
    uchar* buffer = kNewArray(uchar, fileSize > 0 ? fileSize : 1);
    const int bytesRead = fileSize > 0 ? file->Read(buffer, fileSize) : 0;
    file->Close();
    file->Release();

    kKob0Reader reader;
    const kKob0Reader::Result parsed = reader.Parse(buffer, bytesRead);
    bool ok = false;
    if (kKob0Reader::NotKob0 == parsed) {
        kPrintf("kBinScriptServer::RunScript(): '%s' not a KOB0 file!\n", fileName);
    } else if (kKob0Reader::Broken == parsed || bytesRead != fileSize) {
        kPrintf("kBinScriptServer::RunScript(): '%s' is truncated or broken!\n", fileName);
    } else {
        kKernelServer* ks = kKernelServer::Instance();
        // The working object is saved before the blocks change it and restored afterwards, whether
        // they succeed or not.
        ks->PushCwd(ks->GetCwd());
        ok = RunBlocks(reader, fileName);
        ks->PopCwd();
    }
    kDeleteArray(buffer);
    return ok;
}

//------------------------------------------------------------------------------
kFile* kBinScriptServer::WriteBegin(const char* filename, kRoot* obj)
{
    k_assert(filename);
    k_assert(obj);
    kFile* file = this->refFileServer->NewFileObject();
    k_assert(file);
    if (!file->Open(filename, "wb")) {
        kPrintf("kBinScriptServer::WriteBegin(): failed to open file '%s' for writing!\n", filename);
        file->Release();
        return nullptr;
    }
    // Built as "$parser:" and this server's class name, then "$ $class:" and the object's class
    // name, closed by "$".
    kString header("$parser:");
    header.Append(this->GetClass()->GetName());
    header.Append("$ $class:");
    header.Append(obj->GetClass()->GetName());
    header.Append("$");
    // On failure the half-written file is closed and released and null is returned.
    if (!PutU32(file, kKob0Reader::Magic) || !PutString(file, header.Get())) {
        kPrintf("kBinScriptServer::WriteBegin(): failed to write file '%s'!\n", filename);
        file->Close();
        file->Release();
        return nullptr;
    }
    return file;
}

bool kBinScriptServer::WriteBeginNewObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    // The class name and then the object name follow the block code.
    return PutU32(file, kKob0Reader::NewBlock) && PutString(file, obj->GetClass()->GetName()) &&
           PutString(file, obj->GetName());
}

bool kBinScriptServer::WriteBeginNewObjectCmd(kFile* file, kRoot* obj, kRoot* owner, kCmd* cmd)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    k_assert(cmd);
    // The constructor command goes out as a plain command block after the new-object block.
    return this->WriteCmd(file, cmd);
}

bool kBinScriptServer::WriteBeginSelObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    // The path is relative, from owner to obj.
    return PutU32(file, kKob0Reader::SelBlock) && PutString(file, owner->GetRelPath(obj).Get());
}

bool kBinScriptServer::WriteCmd(kFile* file, kCmd* cmd)
{
    k_assert(file);
    k_assert(cmd);
    const int numArgs = cmd->GetNumInArgs();
    int len = 0;
    // In() steps through the arguments, so the command is rewound before the length pass, before
    // the write pass and once more at the end so callers find it at the start.
    cmd->Rewind();
    for (int i = 0; i < numArgs; i++) {
        len += GetArgLength(*cmd->In());
    }
    // The limit keeps the total below 32768, inside the 16-bit length field. Three floats give 12,
    // so such a block is 4 + 2 + 12 = 18 bytes.
    if (len >= MaxArgLength) {
        kPrintf("kBinScriptServer::WriteCmd(): arguments of command '%s' too long for a KOB0 file!\n",
                cmd->GetProto()->GetName());
        cmd->Rewind();
        return false;
    }
    bool ok = PutU32(file, cmd->GetId()) && PutU16(file, len);
    cmd->Rewind();
    for (int i = 0; ok && i < numArgs; i++) {
        ok = PutArg(file, *cmd->In());
    }
    cmd->Rewind();
    return ok;
}

bool kBinScriptServer::WriteEndObject(kFile* file, kRoot* obj, kRoot* owner)
{
    k_assert(file);
    k_assert(obj);
    k_assert(owner);
    // The path runs back from obj to owner, so on reading the working object returns to the owner.
    return PutU32(file, kKob0Reader::SelBlock) && PutString(file, obj->GetRelPath(owner).Get());
}

bool kBinScriptServer::WriteEnd(kFile* file)
{
    k_assert(file);
    // Closes and releases the file opened by WriteBegin; true is returned in every case.
    file->Close();
    file->Release();
    return true;
}
