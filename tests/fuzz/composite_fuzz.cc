// Fuzzes the composite file reader: any text is either refused with a
// message naming the file, or gives a composite that attaches to a world,
// steps and detaches without ODE stopping the program.
#include "kfuzzsupport.h"
#include "physics/composite.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/server.h"
#include "physics/xmlcompositeloader.h"
#include "foundation/ptr.h"
#include "game/server.h"
#include "kernel/kfileserver2.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "content/kmaterialtablewriter.h"

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

// Built once per run by TheWorld. The constructor writes a material table into a scratch folder,
// points the "data" assign at that folder, and then opens the message, game and physics servers in
// that order.
struct World
{
    World()
    {
        // With an empty extension the scratch name has the form "<temp>/composite_fuzz_<random>",
        // and it serves here as a folder rather than a file.
        const std::string dir = kfuzz::ScratchFileName("composite_fuzz", "");
        std::filesystem::create_directories(dir + "/tables");
        kMaterialTableWriter materials;
        materials.Material("Metal", 2.0f).Material("Wood", 0.7f).Material("Soil", 1.6f);
        materials.Pair("Metal", "Soil", 0.8f, 0.1f, "thud");
        Check(materials.Save(dir + "/tables/materials.xml"));
        kFileServer2::Instance()->SetAssign("data", dir.c_str());
        messages.Create();
        messages->Open(kNew(Message::MsgFactory));
        game.Create();
        game->Open();
        physics.Create();
        physics->Open();
        // The folder is deleted as soon as the servers are open, so anything they need from it has
        // to be read during these Open calls.
        std::filesystem::remove_all(dir);
    }

    // Closes the servers in the reverse of the order they were opened, and drops each reference by
    // assigning 0.
    ~World()
    {
        this->physics->Close();
        this->physics = 0;
        this->game->Close();
        this->game = 0;
        this->messages->Close();
        this->messages = 0;
    }

    Ptr<Message::Server> messages;
    Ptr<Game::Server> game;
    Ptr<Physics::Server> physics;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14)) {
        return 0;
    }
    World& w = kfuzz::TheWorld<World>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    // A parse failure is not checked here, so a document that failed to parse still reaches Read,
    // which then has to refuse it.
    doc.Parse(text.c_str());
    kString error;
    Ptr<Physics::Composite> composite = Physics::XmlCompositeLoader().Read(doc, "fuzz", error);
    if (!composite.isvalid()) {
        // A refusal must come with a message that contains the name handed to Read, in quotes:
        // 'fuzz'.
        Check(!error.IsEmpty() && -1 != error.IndexOf("'fuzz'", 0));
        return 0;
    }
    Check(error.IsEmpty());

    // Each input gets a fresh level, so nothing attached by an earlier input is stepped again.
    w.physics->SetLevel(kNew(Physics::Level));
    Ptr<Physics::Entity> entity = kNew(Physics::Entity);
    entity->SetComposite(composite);
    w.physics->GetLevel()->AttachEntity(entity);
    entity->SetEnabled(true);
    // Three steps with game and physics time kept equal before each Trigger: 0.02, 0.04 and 0.06
    // seconds.
    for (int frame = 1; frame <= 3; frame++) {
        w.game->SetTime(frame * 0.02);
        w.physics->SetTime(frame * 0.02);
        w.physics->Trigger();
    }
    w.physics->GetLevel()->RemoveEntity(entity);
    // Removing the entity from the level has to leave its composite detached.
    Check(!composite->IsAttached());
    return 0;
}
