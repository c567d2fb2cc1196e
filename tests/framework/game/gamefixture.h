/*
 * Builds the shared world for the game logic tests, plus the probe entity that logs what the
 * framework calls on it. The fixture constructor writes a spreadsheet database and a resource
 * sheet into a temporary directory. It then opens the message, database and game servers in that
 * order and makes a fresh level current; the destructor releases them in reverse. Tests add probes
 * to the level, drive it with Frame(), and read back the shared trace, either whole or filtered by
 * Only().
 */
#ifndef TOLL_TEST_GAME_GAMEFIXTURE_H
#define TOLL_TEST_GAME_GAMEFIXTURE_H
//------------------------------------------------------------------------------
/**
    The game logic tests' world: a kernel, an open message server, a
    database server with a generated database and resource table, an open
    game server with a current level, and Probe, an entity that records
    every operation the framework calls on it ("name:Operation") in the
    fixture's trace before running the base operation.
*/
#include "db/server.h"
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/level.h"
#include "game/server.h"
#include "kernel/kfileserver2.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kdbtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Trace = std::vector<std::string>;

// Stringizes op, so each generated override appends an entry such as "a:OnBeginFrame" and then
// runs the Game::Entity version. The probe keeps the base behaviour while the trace keeps the
// exact call order.
#define TOLL_PROBE_OP(op)            \
    void op() override               \
    {                                \
        this->Record(#op);           \
        Game::Entity::op();          \
    }

class Probe : public Game::Entity
{
public:
    // The trace is not owned: it points at the fixture's vector, which must stay alive while the
    // probe can still be called.
    Probe(const std::string& n, Trace* t) : probeName(n), trace(t) {}

    // Both flags default to false, and the level gives focus only to a probe whose flag is set, so
    // tests set them before asking for focus.
    bool CanControlCamera() const override { return this->camera; }
    bool CanHandleInput() const override { return this->input; }
    // Does not call the base version: it records the call and then runs onFsm. That hook lets a
    // test act in the middle of a frame, for example by marking or adding another entity.
    void OnUpdateFsm() override
    {
        this->Record("OnUpdateFsm");
        if (this->onFsm) {
            this->onFsm();
        }
    }

    TOLL_PROBE_OP(OnRemoveFromLevel)
    TOLL_PROBE_OP(OnBeginFrame)
    TOLL_PROBE_OP(OnMoveBefore)
    TOLL_PROBE_OP(OnMoveAfter)
    TOLL_PROBE_OP(OnUpdateAudio)
    TOLL_PROBE_OP(OnUpdateGraphics)
    TOLL_PROBE_OP(OnUpdateCamera)
    TOLL_PROBE_OP(OnEndFrame)
    TOLL_PROBE_OP(OnObtainCameraFocus)
    TOLL_PROBE_OP(OnLoseCameraFocus)
    TOLL_PROBE_OP(OnObtainInputFocus)
    TOLL_PROBE_OP(OnLoseInputFocus)
    TOLL_PROBE_OP(CreateDbEntity)
    TOLL_PROBE_OP(CleanupDbEntity)
    TOLL_PROBE_OP(SetupDbEntity)
    TOLL_PROBE_OP(CreateGraphicsEntities)
    TOLL_PROBE_OP(SetupGraphicsEntities)
    TOLL_PROBE_OP(CleanupGraphicsEntities)
    TOLL_PROBE_OP(CreatePhysicsEntity)
    TOLL_PROBE_OP(SetupPhysicsEntity)
    TOLL_PROBE_OP(CleanupPhysicsEntity)
    TOLL_PROBE_OP(CreateAudioEntity)
    TOLL_PROBE_OP(SetupAudioEntity)
    TOLL_PROBE_OP(CleanupAudioEntity)
    TOLL_PROBE_OP(CreateInputController)
    TOLL_PROBE_OP(SetupInputController)
    TOLL_PROBE_OP(CleanupInputController)
    TOLL_PROBE_OP(CreateMotionController)
    TOLL_PROBE_OP(SetupMotionController)
    TOLL_PROBE_OP(CleanupMotionController)
    TOLL_PROBE_OP(CreateCameraController)
    TOLL_PROBE_OP(SetupCameraController)
    TOLL_PROBE_OP(CleanupCameraController)
    TOLL_PROBE_OP(CreateAudioController)
    TOLL_PROBE_OP(SetupAudioController)
    TOLL_PROBE_OP(CleanupAudioController)
    TOLL_PROBE_OP(CreateGraphicsController)
    TOLL_PROBE_OP(SetupGraphicsController)
    TOLL_PROBE_OP(CleanupGraphicsController)
    TOLL_PROBE_OP(CreateFsmController)
    TOLL_PROBE_OP(SetupFsmController)
    TOLL_PROBE_OP(CleanupFsmController)

    bool camera = false;
    bool input = false;
    /// Runs in the state machine phase.
    std::function<void()> onFsm;

private:
    // Each entry is "name:op", the shape Only() relies on when it matches the text after the
    // colon.
    void Record(const char* op) { this->trace->push_back(this->probeName + ":" + op); }

    std::string probeName;
    Trace* trace;
};

class GameFixture : public ::testing::Test
{
protected:
    GameFixture()
    {
        this->kernel.log.Mute();
        // Points the "data" assign at the temporary directory, where the tables folder and both
        // sheets are written next.
        kFileServer2::Instance()->SetAssign("data", this->dir.Path().c_str());
        this->dir.MakeDir("tables");
        kSpreadsheetWriter db;
        // The NPC table declares three typed columns; the second row gives only two values, so it
        // has no ResourceSet.
        kDbTableWriter::Table(db, "NPC", {{"Id", "string"}, {"Health", "int"}, {"ResourceSet", "string"}});
        db.Row({"Luftmine", "10", "MineSet"});
        db.Row({"Kraehe", "5"});
        db.Save(this->dir / "tables/db.xml");
        kSpreadsheetWriter resources;
        // The Sets sheet has a header row followed by one set, the one the first NPC row names.
        resources.Sheet("Sets").Row({"Id", "Graphics"}).Row({"MineSet", "mine_a"});
        resources.Save(this->dir / "tables/resources.xml");

        // Opens the message server first, then the database server with its tables, then the game
        // server; the level made current here is where tests add probes.
        this->msgServer.Create();
        this->msgServer->Open(kNew(Message::MsgFactory));
        this->dbServer.Create();
        this->dbServer->Open();
        this->dbServer->OpenDatabase("db");
        this->dbServer->OpenResourceSets("resources");
        this->gameServer.Create();
        this->gameServer->Open();
        this->level = this->gameServer->CreateLevel();
        this->gameServer->SetCurrentLevel(this->level);
    }
    ~GameFixture() override
    {
        // A test may already have closed the game server, so it is closed only if still open. It
        // must be closed before its last reference goes, because releasing an open server is fatal
        // (see GameServerDeathTest).
        if (this->gameServer->IsOpen()) {
            this->gameServer->Close();
        }
        // The level is released before the server that created it, and the servers go in the
        // reverse of their opening order. The destructor body runs before any member, trace
        // included, is destroyed, so probes that record while being removed still write into a
        // live vector.
        this->level = 0;
        this->gameServer = 0;
        this->dbServer->Close();
        this->dbServer = 0;
        this->msgServer->Close();
        this->msgServer = 0;
    }

    /// A new detached probe at a database location (or none).
    Ptr<Probe> NewProbe(const std::string& name, const char* location = "")
    {
        Ptr<Probe> probe = kNew(Probe(name, &this->trace));
        probe->SetDbLocation(location);
        return probe;
    }
    /// One frame at a game time.
    void Frame(double time)
    {
        // The time is set first so the frame runs at it; each call counts one frame on the server.
        this->gameServer->SetTime(time);
        this->gameServer->OnFrame();
    }
    /// The trace entries of one operation, in order.
    Trace Only(const std::string& op) const
    {
        Trace out;
        for (const std::string& t : this->trace) {
            // Matches entries that end in op preceded by a colon; the size check keeps the colon
            // index in range. With op "Frame", "a:OnBeginFrame" fails because the character before
            // "Frame" is 'n'. With op "OnBeginFrame", the same entry matches.
            if (t.size() > op.size() && 0 == t.compare(t.size() - op.size(), op.size(), op) &&
                t[t.size() - op.size() - 1] == ':') {
                out.push_back(t);
            }
        }
        return out;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    // Filled by every probe in call order; tests clear it so that they look at a single frame.
    Trace trace;
    Ptr<Message::Server> msgServer;
    Ptr<Db::Server> dbServer;
    Ptr<Game::Server> gameServer;
    Ptr<Game::Level> level;
};

#endif
