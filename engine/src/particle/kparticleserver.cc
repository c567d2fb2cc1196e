#include "particle/kparticleserver.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "gfx2/ktexture2.h"
#include "particle/kparticleemitter.h"

kParticleServer* kParticleServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kParticleServer");
    cl->SetInstanceSize(int(sizeof(kParticleServer)));
    ks->AddClass("kroot", cl);
    kParticleServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kParticleServer);
}

void n_setenabled(kRoot* obj, kCmd* cmd)
{
    static_cast<kParticleServer*>(obj)->SetEnabled(cmd->In()->GetB());
}

void n_isenabled(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(static_cast<kParticleServer*>(obj)->IsEnabled());
}

/// The tables' own seed: every server draws the same tables, whatever the
/// engine's generator gave before, so a replay's particles repeat.
const uint TableSeed = 1;

/// Where the n-th emitter starts in the tables: Knuth's multiplicative
/// hash spreads neighbouring counts far apart in both.
uint FirstRandomKey(uint n)
{
    return n * 2654435761u;
}

/// A draw of the tables' generator mapped to -1..1.
float RandomSigned(uint& state)
{
    return float(kRandFrom(state)) * (2.0f / float(K_RAND_MAX)) - 1.0f;
}

} // namespace

const kClassModule kParticleServer::Module = {"kparticleserver", InitClass, NewObject};

void kParticleServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setenabled_b", K_FOURCC('S', 'E', 'N', 'B'), n_setenabled);
    cl->AddCmd("b_isenabled_v", K_FOURCC('G', 'E', 'N', 'B'), n_isenabled);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
/**
    The tables come from the engine's seedable generator, so a fixed seed
    reproduces a run's particles.
*/
kParticleServer::kParticleServer() :
    numEmitters("parNumEmitters", kArg::Int),
    numActiveEmitters("parNumActiveEmitters", kArg::Int),
    numParticles("parNumParticles", kArg::Int),
    numDrawnParticles("parNumDrawnParticles", kArg::Int),
    numDrawnPrimitives("parNumDrawnPrimitives", kArg::Int),
    enabled(true),
    emitters(0, 10),
    numEmittersMade(0),
    particlePool(MaxParticles, 0),
    freeParticles(MaxParticles, MaxParticles),
    floatRandomTable(FloatRandomCount, 0),
    intRandomTable(IntRandomCount, 0),
    outlines(0, 8),
    gravity(0.0f, -1.0f, 0.0f)
{
    k_assert(0 == Singleton);
    Singleton = this;
    for (int i = 0; i < MaxParticles; i++) {
        this->particlePool.Append(kParticle());
    }
    for (int i = 0; i < MaxParticles; i++) {
        this->freeParticles.Append(&this->particlePool[i]);
    }
    uint state = TableSeed;
    for (int i = 0; i < IntRandomCount; i++) {
        this->intRandomTable.Append(kRandFrom(state));
    }
    for (int i = 0; i < FloatRandomCount; i += 4) {
        const float x = RandomSigned(state);
        const float y = RandomSigned(state);
        vector3 v(x, y, RandomSigned(state));
        if (v.Len() > 0.0f) {
            v.Normalize();
        }
        this->floatRandomTable.Append(v.x);
        this->floatRandomTable.Append(v.y);
        this->floatRandomTable.Append(v.z);
        this->floatRandomTable.Append(RandomSigned(state));
    }
}

kParticleServer::~kParticleServer()
{
    for (int i = 0; i < this->emitters.Size(); i++) {
        kDelete(this->emitters[i]);
    }
    this->emitters.Clear();
    for (int i = 0; i < this->outlines.Size(); i++) {
        kDelete(this->outlines[i]);
    }
    this->outlines.Clear();
    k_assert(Singleton);
    Singleton = nullptr;
}

kParticleServer* kParticleServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

void kParticleServer::Trigger()
{
    this->numActiveEmitters->SetI(0);
    this->numDrawnParticles->SetI(0);
    this->numDrawnPrimitives->SetI(0);
    for (int i = this->emitters.Size() - 1; i >= 0; i--) {
        kParticleEmitter* emitter = this->emitters[i];
        if (!emitter->IsAlive() || emitter->IsFinished()) {
            kDelete(emitter);
            this->emitters.Erase(i);
        } else {
            emitter->SetAlive(false);
        }
    }
    this->numEmitters->SetI(this->emitters.Size());
    this->numParticles->SetI(0);
}

/**
    Emitters made together (the layers of one effect, two blasts of one
    kind) would draw the same numbers from one start and throw the same
    particles. Each starts where the order the server made it in says, so
    a replay, which makes them in the same order, repeats them.
*/
kParticleEmitter* kParticleServer::NewParticleEmitter()
{
    kParticleEmitter* emitter = kNew(kParticleEmitter);
    emitter->SetRandomKey(FirstRandomKey(this->numEmittersMade++));
    this->emitters.Append(emitter);
    return emitter;
}

kParticleEmitter* kParticleServer::FindEmitter(int key) const
{
    for (int i = 0; i < this->emitters.Size(); i++) {
        if (this->emitters[i]->GetKey() == key) {
            return this->emitters[i];
        }
    }
    return nullptr;
}

kParticle* kParticleServer::GetFreeParticle()
{
    if (this->freeParticles.Size() == 0) {
        return nullptr;
    }
    kParticle* particle = this->freeParticles.Back();
    this->freeParticles.Erase(this->freeParticles.Size() - 1);
    return particle;
}

void kParticleServer::ReleaseParticle(kParticle* particle)
{
    k_assert(particle);
    particle->state = kParticle::Unborn;
    this->freeParticles.Append(particle);
}

const kParticleOutline* kParticleServer::FindOutline(kTexture2* texture)
{
    if (!texture) {
        return nullptr;
    }
    const kString filename = texture->GetFilename();
    if (filename.IsEmpty()) {
        return nullptr;
    }
    for (int i = 0; i < this->outlines.Size(); i++) {
        if (this->outlines[i]->filename == filename) {
            return &this->outlines[i]->outline;
        }
    }
    TextureOutline* entry = kNew(TextureOutline);
    entry->filename = filename;
    entry->outline.Read(texture);
    this->outlines.Append(entry);
    return &entry->outline;
}
