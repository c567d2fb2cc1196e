#ifndef TOLL_TEST_CONTROL_CONTROLFIXTURE_H
#define TOLL_TEST_CONTROL_CONTROLFIXTURE_H
//------------------------------------------------------------------------------
/**
    The controller tests' world: the physics tests' world (message, game
    and physics servers, a level) plus a database server with a one-row
    table, an open navigation server, the
    resource and animation servers, and FakeInput, an input server whose
    buttons and sliders a test sets. Frame runs one whole game frame at a
    time; Recorder is a controller that keeps the ids of the messages it
    accepts.
*/
#include "framework/physics/physicsfixture.h"
#include "framework/control/fakeinput.h"
#include "control/controller.h"
#include "db/server.h"
#include "game/entity.h"
#include "game/level.h"
#include "input/server.h"
#include "navigation/server.h"
#include "anim2/kanim2classes.h"
#include "resource/kresourceclasses.h"
#include "content/kdbtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <map>
#include <set>
#include <string>
#include <vector>

/// Keeps the ids of the accepted messages (all by default) at each frame.
class Recorder : public Control::Controller
{
public:
    bool Accepts(Message::Msg* msg) override
    {
        return this->accepted.empty() || this->accepted.count(msg->GetId()) > 0;
    }
    void OnFrame() override
    {
        while (this->GetNumMsgs() > 0) {
            this->ids.push_back(this->GetMsgAt(0)->GetId());
            this->PopMsg();
        }
    }

    std::set<int> accepted;
    std::vector<int> ids;
};

class ControlFixture : public PhysicsFixture
{
protected:
    ControlFixture()
    {
        kSpreadsheetWriter db;
        kDbTableWriter::Table(db, "Thing", {{"Id", "string"}});
        db.Row({"Plain"});
        EXPECT_TRUE(db.Save(this->dir / "tables/db.xml"));
        this->dbServer.Create();
        this->dbServer->Open();
        this->dbServer->OpenDatabase("db");
        kAddModules(this->kernel.Get(), kResourceClasses);
        kAddModules(this->kernel.Get(), kAnim2Classes);
        this->resourceServer = this->kernel->New("kresourceserver", "/sys/servers/resource");
        this->animServer = this->kernel->New("kanimationserver", "/sys/servers/anim");
        this->navServer.Create();
        this->navServer->Open();
        this->input.Create();
    }
    ~ControlFixture() override
    {
        this->gameServer->SetCurrentLevel(0);
        this->input = 0;
        this->navServer->Close();
        this->navServer = 0;
        this->animServer->Release();
        this->resourceServer->Release();
        this->dbServer->Close();
        this->dbServer = 0;
    }

    Game::Level* Level() const { return this->gameServer->GetCurrentLevel(); }
    /// One game frame of dt seconds: times, then the level's phases (with
    /// the physics step).
    void Frame(double dt = 1.0 / 60.0)
    {
        this->now += dt;
        this->gameServer->SetTime(this->now);
        this->gameServer->SetFrameTime(dt);
        this->physics->SetTime(this->now);
        this->gameServer->OnFrame();
    }
    /// Broadcasts a message of the id with float arguments.
    void Send(Game::Entity* e, int id, const std::vector<float>& floats = {})
    {
        Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(id);
        for (size_t i = 0; i < floats.size(); i++) {
            msg->SetFloat(int(i), floats[i]);
        }
        this->msgServer->SendMsg(e->GetDispatcher(), msg);
    }
    void SendInt(Game::Entity* e, int id, int value)
    {
        Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(id);
        msg->SetInt(0, value);
        this->msgServer->SendMsg(e->GetDispatcher(), msg);
    }

    double now = 1.0;
    kRoot* resourceServer;
    kRoot* animServer;
    Ptr<Db::Server> dbServer;
    Ptr<Navigation::Server> navServer;
    Ptr<FakeInput> input;
};

#endif
