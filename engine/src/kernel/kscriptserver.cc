/*
 * Base script server that registers under kroot and runs nothing. Run and RunScript clear the
 * result and report failure, each Write step returns null or false, and Prompt returns an empty
 * string. failOnError starts true and is read and set from outside, as kRemoteServer does around
 * remote commands. Trigger returns true until a quit is requested, then returns false once and
 * clears the request.
 */
#include "kernel/kscriptserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kScriptServer");
    cl->SetInstanceSize(sizeof(kScriptServer));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kScriptServer);
}

} // namespace

const kClassModule kScriptServer::Module = { "kscriptserver", InitClass, NewObject };

kScriptServer::kScriptServer() :
    quitRequested(false),
    failOnError(true)
{
}

kScriptServer::~kScriptServer()
{
}

bool kScriptServer::Run(const char* /*str*/, kString& outResult)
{
    // The result is cleared before reporting failure.
    outResult.Delete();
    return false;
}

bool kScriptServer::RunScript(const char* /*fileName*/, kString& outResult)
{
    outResult.Delete();
    return false;
}

kFile* kScriptServer::WriteBegin(const char* /*fileName*/, kRoot* /*obj*/)
{
    return nullptr;
}

bool kScriptServer::WriteBeginNewObject(kFile* /*file*/, kRoot* /*obj*/, kRoot* /*owner*/)
{
    return false;
}

bool kScriptServer::WriteBeginNewObjectCmd(kFile* /*file*/, kRoot* /*obj*/, kRoot* /*owner*/,
                                           kCmd* /*cmd*/)
{
    return false;
}

bool kScriptServer::WriteBeginSelObject(kFile* /*file*/, kRoot* /*obj*/, kRoot* /*owner*/)
{
    return false;
}

bool kScriptServer::WriteCmd(kFile* /*file*/, kCmd* /*cmd*/)
{
    return false;
}

bool kScriptServer::WriteEndObject(kFile* /*file*/, kRoot* /*obj*/, kRoot* /*owner*/)
{
    return false;
}

bool kScriptServer::WriteEnd(kFile* /*file*/)
{
    return false;
}

bool kScriptServer::Trigger()
{
    // The quit request is consumed, so the next Trigger returns true again.
    if (this->quitRequested) {
        this->quitRequested = false;
        return false;
    }
    return true;
}

kString kScriptServer::Prompt()
{
    return kString();
}
