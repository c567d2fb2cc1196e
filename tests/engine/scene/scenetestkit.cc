#include "scenetestkit.h"
#include "common/ktestobjects.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "gfx2/kgfx2classes.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "script/kscriptclasses.h"
#include "variable/kvariableclasses.h"
#include "scene/krendercontext.h"
#include "scene/kscenenode.h"
#include "gfx2/kmeshgroup.h"
#include "resource/kresourceserver.h"
#include <cstring>
#include <map>

namespace
{

// AddClass gets the base class name kshader2, the kernel counterpart of kShader2.
bool InitShaderClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kRecordingShader");
    cl->SetInstanceSize(sizeof(kRecordingShader));
    ks->AddClass("kshader2", cl);
    return true;
}

kRoot* NewShader()
{
    return kNew(kRecordingShader);
}

bool InitMeshClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestMesh");
    cl->SetInstanceSize(sizeof(kTestMesh));
    ks->AddClass("kmesh2", cl);
    return true;
}

kRoot* NewMesh()
{
    return kNew(kTestMesh);
}

bool InitTextureClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestTexture");
    cl->SetInstanceSize(sizeof(kTestTexture));
    ks->AddClass("ktexture2", cl);
    return true;
}

kRoot* NewTexture()
{
    return kNew(kTestTexture);
}

bool InitGfxClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestSceneGfx");
    cl->SetInstanceSize(sizeof(kTestSceneGfx));
    ks->AddClass("kgfxserver2", cl);
    return true;
}

kRoot* NewGfx()
{
    return kNew(kTestSceneGfx);
}

// Compares only the first three characters, so "bad.n3d" and "badmesh" both fail to load.
bool StartsWithBad(const kString& name)
{
    return 0 == strncmp(name.Get(), "bad", 3);
}

kResourceServer* Resources()
{
    return static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
}

} // namespace

const kClassModule kTestMesh::Module = {"ktestmesh", InitMeshClass, NewMesh};
const kClassModule kTestTexture::Module = {"ktesttexture", InitTextureClass, NewTexture};
const kClassModule kTestSceneGfx::Module = {"ktestscenegfx", InitGfxClass, NewGfx};

kTestMesh::~kTestMesh()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

// Sets a fixed single group: vertices 2..5, indices 6..11, box (0,0,0)-(1,1,1). SetState(Valid)
// marks the load as done.
bool kTestMesh::LoadResource()
{
    if (StartsWithBad(this->GetFilename())) {
        return false;
    }
    this->SetNumGroups(1);
    kMeshGroup& group = this->GetGroup(0);
    group.SetFirstVertex(2);
    group.SetNumVertices(4);
    group.SetFirstIndex(6);
    group.SetNumIndices(6);
    group.SetBoundingBox(bbox3(vector3(0.0f, 0.0f, 0.0f), vector3(1.0f, 1.0f, 1.0f)));
    this->SetState(Valid);
    return true;
}

void kTestMesh::UnloadResource()
{
    // The base frees the groups and sets the state.
    kMesh2::UnloadResource();
}

kTestTexture::~kTestTexture()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kTestTexture::LoadResource()
{
    if (StartsWithBad(this->GetFilename())) {
        return false;
    }
    this->SetState(Valid);
    return true;
}

// Nothing to free, only the state goes back.
void kTestTexture::UnloadResource()
{
    this->SetState(Unloaded);
}

kMesh2* kTestSceneGfx::NewMesh(const char* rsrcName)
{
    // Created by the "ktestmesh" class module registered above.
    return static_cast<kMesh2*>(Resources()->NewResource("ktestmesh", rsrcName, kResource::Mesh));
}

kTexture2* kTestSceneGfx::NewTexture(const char* rsrcName)
{
    return static_cast<kTexture2*>(
        Resources()->NewResource("ktesttexture", rsrcName, kResource::Texture));
}

kShader2* kTestSceneGfx::NewShader(const char* rsrcName)
{
    return static_cast<kShader2*>(Resources()->NewResource("krecordingshader", rsrcName, kResource::Shader));
}

// Logs "mesh <name>", or "mesh none" for a null vertex mesh, and still lets the base bind.
void kTestSceneGfx::SetMesh(kMesh2* vbMesh, kMesh2* ibMesh)
{
    this->calls.push_back(std::string("mesh ") + (vbMesh ? vbMesh->GetName() : "none"));
    kGfxServer2::SetMesh(vbMesh, ibMesh);
}

// Logs the draw only; the primitive type is ignored and nothing reaches a device.
void kTestSceneGfx::DrawIndexedNS(PrimitiveType /*primType*/)
{
    this->calls.push_back("draw");
}

const kClassModule kRecordingShader::Module = {"krecordingshader", InitShaderClass, NewShader};

void kRecordingSceneServer::Attach(kRenderContext* renderContext)
{
    // Starts the scene walk at the context's root node.
    renderContext->GetRootNode()->Attach(this, renderContext);
}

// Records before descending. For example, a root and its child appear as "root@0" and then
// "child@1".
bool kRecordingSceneServer::BeginGroup(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    this->groups.push_back(std::string(sceneNode->GetName()) + "@" + std::to_string(this->depth));
    this->depth++;
    return kSceneServer::BeginGroup(sceneNode, renderContext);
}

void kRecordingSceneServer::EndGroup()
{
    // Keeps depth matched with BeginGroup, so a sibling opened after it records the same depth.
    this->depth--;
    kSceneServer::EndGroup();
}

kRecordingShader::~kRecordingShader()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kRecordingShader::IsParameterUsed(kShaderState::Param p)
{
    return this->used.count(p) > 0;
}

void kRecordingShader::SetParams(const kShaderParams& params)
{
    // Each call appends a block, so repeated renders leave several entries.
    this->received.push_back(params);
}

// Succeeds without reading any file.
bool kRecordingShader::LoadResource()
{
    this->SetState(Valid);
    return true;
}

void kRecordingShader::UnloadResource()
{
    this->SetState(Unloaded);
}

// Engine modules are added first, then the test modules that derive from them. Servers go to the
// fixed /sys/servers paths that helpers look up. The scene server is created with kNew and is not
// named.
void kSceneFixture::SetUp()
{
    kAddModules(kernel.Get(), kScriptClasses);
    kAddModules(kernel.Get(), kVariableClasses);
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kAddModules(kernel.Get(), kSceneClasses);
    const kClassModule* const testClasses[] = {&kRecordingShader::Module, &kTestMesh::Module,
                                                &kTestTexture::Module, &kTestSceneGfx::Module,
                                                nullptr};
    kAddModules(kernel.Get(), testClasses);
    kernel->New("kresourceserver", "/sys/servers/resource");
    this->gfx = static_cast<kTestSceneGfx*>(kernel->New("ktestscenegfx", "/sys/servers/gfx"));
    kernel->New("kvariableserver", "/sys/servers/variable");
    kernel->New("ktclserver", "/sys/servers/script");
    this->sceneServer = kNew(kRecordingSceneServer);
}

void kSceneFixture::TearDown()
{
    // Destroying "/usr" takes the nodes and the test shaders with it.
    if (kRoot* usr = kernel->Lookup("/usr")) {
        usr->Release();
    }
    // The render path's entries give their shaders back.
    this->sceneServer->Release();
}

// A failing script is reported with its error text, and the result is still returned.
std::string kSceneFixture::Run(const std::string& script)
{
    kString result;
    kScriptServer* ss = static_cast<kScriptServer*>(kernel->Lookup("/sys/servers/script"));
    EXPECT_TRUE(ss->Run(script.c_str(), result)) << script << ": " << result.Get();
    return result.Get();
}

std::string kSceneFixture::SavedCmds(kRoot* obj)
{
    return kTestSavedCmds(obj, dir);
}

// An empty path with bucketIndex 2 gets "filler0" (file "shader_filler0"), "filler1", then the
// alias with file "shader_<alias>". An index that is already taken fails the EXPECT_LE, adds
// nothing, and returns the existing entry's shader.
kRecordingShader* kSceneFixture::AddShader(const char* alias, int bucketIndex)
{
    // An entry's bucket is its place in the render path's shader list.
    kRenderPath2* renderPath = this->sceneServer->GetRenderPath();
    EXPECT_LE(renderPath->GetNumShaders(), bucketIndex);
    while (renderPath->GetNumShaders() <= bucketIndex) {
        const std::string name = (renderPath->GetNumShaders() == bucketIndex)
            ? std::string(alias)
            : "filler" + std::to_string(renderPath->GetNumShaders());
        kRpShader entry;
        entry.SetName(name.c_str());
        entry.SetFile(("shader_" + name).c_str());
        renderPath->AddShader(entry);
    }
    return static_cast<kRecordingShader*>(renderPath->GetShader(bucketIndex).GetShader());
}
