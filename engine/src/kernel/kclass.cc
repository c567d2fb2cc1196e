#include "kernel/kclass.h"
#include "kernel/kcmdprotonative.h"
#include "kernel/kroot.h"

// The init function runs inside this constructor, so every member it may touch is set first in the
// initialiser list.
kClass::kClass(const char* name, kKernelServer* ks, InitFunction initFunc, NewFunction newFunc) :
    kHashNode(name),
    kernelServer(ks),
    superClass(nullptr),
    cmdList(nullptr),
    cmdTable(nullptr),
    refCount(0),
    instanceSize(0),
    initFunction(initFunc),
    newFunction(newFunc)
{
    // A runtime class record: name, superclass, instance size and the command prototypes of one
    // class. The constructor runs the init function, which (as kEnv's does) sets the proper name
    // and instance size, registers the class and adds its commands. Commands are added between
    // BeginCmds and EndCmds. BeginCmds sizes a hash list for this class's own prototypes and
    // AddCmd appends native ones. EndCmds builds a key array of every command of this class and
    // its superclasses and reports clashing ids. The superclass must therefore be set before
    // BeginCmds and EndCmds.
    k_assert(name && ks && initFunc && newFunc);
    this->initFunction(this, ks);
}

kClass::~kClass()
{
    // Gives back this class's reference on its superclass. The reference count must be back to
    // zero by now.
    if (this->superClass) {
        this->superClass->RemRef();
        this->superClass = nullptr;
    }
    k_assert(0 == this->superClass);
    k_assert(0 == this->refCount);
    if (this->cmdList) {
        kHashNode* node;
        while ((node = this->cmdList->RemHead())) {
            // Only this class's own prototypes are deleted. The table also points at superclass
            // prototypes, so it is deleted without its entries.
            kDelete(static_cast<kCmdProto*>(node));
        }
        kDelete(this->cmdList);
        this->cmdList = nullptr;
    }
    if (this->cmdTable) {
        kDelete(this->cmdTable);
        this->cmdTable = nullptr;
    }
}

kRoot* kClass::NewObject()
{
    kRoot* obj = this->newFunction();
    k_assert(obj);
    obj->SetClass(this);
    return obj;
}

void kClass::SetProperName(const char* name)
{
    this->properName = name;
}

void kClass::SetInstanceSize(int size)
{
    this->instanceSize = size;
}

void kClass::SetSuperClass(kClass* cl)
{
    this->superClass = cl;
}

//------------------------------------------------------------------------------
void kClass::BeginCmds()
{
    k_assert(0 == this->cmdTable);
    k_assert(0 == this->cmdList);
    // 16 buckets per class of the chain.
    int numBuckets = 0;
    // Room for every class in the chain: a class with two ancestors gets 48 buckets.
    for (const kClass* cl = this; cl; cl = cl->superClass) {
        numBuckets += 16;
    }
    this->cmdList = kNew(kHashList)(numBuckets);
}

void kClass::AddCmd(const char* protoDef, kFourCC id, kCmdProc proc)
{
    k_assert(protoDef && id && proc);
    k_assert(this->cmdList);
    kCmdProtoNative* proto = kNew(kCmdProtoNative)(protoDef, id, proc);
    this->cmdList->AddTail(proto);
}

void kClass::EndCmds()
{
    k_assert(0 == this->cmdTable);
    k_assert(this->cmdList);

    int numCmds = 0;
    for (const kClass* cl = this; cl; cl = cl->superClass) {
        if (cl->cmdList) {
            for (kHashNode* n = cl->cmdList->GetHead(); n; n = n->GetSucc()) {
                numCmds++;
            }
        }
    }
    // Sized exactly to the count above, so the two walks must visit the same lists.
    this->cmdTable = kNew(kKeyArray<kCmdProto*>)(numCmds);
    for (const kClass* cl = this; cl; cl = cl->superClass) {
        if (cl->cmdList) {
            for (kHashNode* n = cl->cmdList->GetHead(); n; n = n->GetSucc()) {
                kCmdProto* proto = static_cast<kCmdProto*>(n);
                this->cmdTable->Add(int(proto->GetId()), proto);
            }
        }
    }
    // The table is sorted, so a repeated id shows up as two neighbours.
    for (int i = 1; i < numCmds; i++) {
        kCmdProto* first = this->cmdTable->GetElementAt(i - 1);
        kCmdProto* second = this->cmdTable->GetElementAt(i);
        if (first->GetId() == second->GetId()) {
            // A clash is only reported. The loop goes on and the table keeps both entries.
            kError("Command id collision in class '%s'\ncmd '%s' and cmd '%s' both have id '0x%lx'\n",
                   this->GetName(), first->GetName(), second->GetName(),
                   (unsigned long)first->GetId());
        }
    }
}

kCmdProto* kClass::FindCmdByName(const char* name) const
{
    k_assert(name);
    // This class is searched before its ancestors, so a command name repeated in a subclass
    // shadows the inherited one.
    for (const kClass* cl = this; cl; cl = cl->superClass) {
        if (cl->cmdList) {
            kHashNode* n = cl->cmdList->Find(name);
            if (n) {
                return static_cast<kCmdProto*>(n);
            }
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
void kClass::AddRef()
{
    this->refCount++;
}

void kClass::RemRef()
{
    k_assert(this->refCount > 0);
    this->refCount--;
}
