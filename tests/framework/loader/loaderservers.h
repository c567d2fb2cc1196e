#ifndef TOLL_TEST_LOADER_LOADERSERVERS_H
#define TOLL_TEST_LOADER_LOADERSERVERS_H
//------------------------------------------------------------------------------
/**
    The servers the level loader feeds (message, database "db", a game
    server of type GAME, navigation, loader), opened and closed in the order
    they need each other, for the loader tests and the level fuzzer.
    Open once the tables are written: the database reads them.
*/
#include "db/server.h"
#include "foundation/ptr.h"
#include "game/lightentity.h"
#include "loader/server.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "navigation/server.h"
#include "gfx2/kmesh2.h"
#include "content/kmeshwriter.h"

/// A light without its graphics light entity and its animation: the
/// loader's world has neither graphics nor animations.
class GraphicsFreeLight : public Game::LightEntity
{
public:
    void CreateGraphicsEntities() override {}
    void CreateGraphicsController() override {}
    void CreateMotionController() override {}
    void SetupMotionController() override {}
};

template<class GAME>
class LoaderServers
{
public:
    void OpenServers()
    {
        this->messages.Create();
        this->messages->Open(kNew(Message::MsgFactory));
        this->db.Create();
        this->db->Open();
        this->db->OpenDatabase("db");
        this->game = kNew(GAME);
        this->game->Open();
        this->navigation.Create();
        this->navigation->Open();
        this->loader.Create();
        this->loader->Open("Tollgate", "1.0");
    }

    void CloseServers()
    {
        this->game->Close();
        this->game = 0;
        this->loader->Close();
        this->loader = 0;
        this->navigation->Close();
        this->navigation = 0;
        this->db->Close();
        this->db = 0;
        this->messages->Close();
        this->messages = 0;
    }

    /// A navigation mesh of two unit squares in the x-z plane.
    static kMeshData TwoSquaresNavMesh()
    {
        kMeshData mesh;
        mesh.vertexComponents = kMesh2::Coord;
        mesh.vertices = { 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 1, 2, 0, 1 };
        mesh.indices = { 0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4 };
        mesh.groups.push_back({ 0, 6, 0, 4, 0, 0 });
        return mesh;
    }

    Ptr<Message::Server> messages;
    Ptr<Db::Server> db;
    Ptr<GAME> game;
    Ptr<Navigation::Server> navigation;
    Ptr<Loader::Server> loader;
};

#endif
