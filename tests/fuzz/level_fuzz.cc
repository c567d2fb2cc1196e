// Fuzzes the level file reader on a generated database: any text is either
// refused with a message naming the file, leaving the running level as it
// was, or becomes the running level, whose entities then run a few frames
// and leave again.
#include "kfuzzsupport.h"
#include "application/app.h"
#include "game/server.h"
#include "kernel/kfileserver2.h"
#include "content/kdbtablewriter.h"
#include "content/kmeshwriter.h"
#include "content/kspreadsheetwriter.h"
#include "../framework/loader/loaderservers.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// Entities of every type the database has a table for; "Simple" entities
/// keep no database entity, as the framework's simple entities do.
class FuzzGameServer : public Game::Server
{
public:
    Game::Entity* CreateEntity(const kString& typeName) override
    {
        if (typeName == "Light") {
            return kNew(GraphicsFreeLight);
        }
        if (typeName == "Simple") {
            return kNew(SimpleEntity);
        }
        return kNew(Game::Entity);
    }

private:
    class SimpleEntity : public Game::Entity
    {
    public:
        void CreateDbEntity() override {}
        void SetAttr(const kString& /*name*/, const kVariant& /*value*/) override {}
    };
};

struct World : LoaderServers<FuzzGameServer>
{
    World()
    {
        const std::string dir = kfuzz::ScratchFileName("level_fuzz", "");
        std::filesystem::create_directories(dir + "/tables");
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("data", dir.c_str());
        fs->SetAssign("proj", dir.c_str());
        WriteTables(dir + "/tables/db.xml");
        WriteNavMesh(dir + "/nav.kvx2");

        this->OpenServers();
        this->dir = dir;
    }

    ~World()
    {
        this->CloseServers();
        std::filesystem::remove_all(this->dir);
    }

    /// Two tables with every column type.
    static void WriteTables(const std::string& path)
    {
        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "NPC",
                              { { "Id", "string" },
                                { "Hitpoints", "int" },
                                { "Speed", "float" },
                                { "Shielded", "bool" },
                                { "Offset", "vector3" },
                                { "Tint", "vector4" },
                                { "Graphics", "string" },
                                { "AllowScale", "bool" } });
        w.Row({ "Luftmine", "10", "1.5", "true", "1 2 3", "1 1 1 1", "enemies/mine", "true" });
        w.Row({ "Kraehe", "", "4", "false", "0 0 0", "0 0 0 1", "enemies/crow", "" });
        kDbTableWriter::Table(w, "Items", { { "Id", "string" }, { "Points", "int" }, { "Moves", "bool" } });
        w.Row({ "Fuel", "100", "false" });
        Check(w.Save(path));
    }

    /// Two unit squares in the x-z plane.
    static void WriteNavMesh(const std::string& path)
    {
        Check(kMeshWriter::Save(TwoSquaresNavMesh(), path));
    }

    Application::App app;
    std::string dir;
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
    doc.Parse(text.c_str());
    Game::Level* before = w.game->GetCurrentLevel();
    kString error;
    Game::Level* level = w.loader->ReadLevel(doc, "fuzz", error);
    if (!level) {
        Check(-1 != error.IndexOf("'fuzz'", 0));
        Check(before == w.game->GetCurrentLevel());
        return 0;
    }
    Check(error.IsEmpty());
    Check(level == w.game->GetCurrentLevel());
    for (int frame = 1; frame <= 3; frame++) {
        w.game->SetTime(frame * 0.02);
        w.game->OnFrame();
    }
    w.game->SetCurrentLevel(nullptr);
    return 0;
}
