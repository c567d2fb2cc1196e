/*
 * Checks the game server's entity id index, level switching, frame counting and fatal misuse,
 * using the shared game fixture and its probes. Ids, the current level and the frame counter are
 * read back through the server after AddEntity, RemoveEntity, SetCurrentLevel, Close and Frame.
 */
#include "gamefixture.h"

#include <gtest/gtest.h>

namespace
{

using GameServerTest = GameFixture;

TEST_F(GameServerTest, IdsCountFromOneAndStayWithTheirEntity)
{
    Ptr<Probe> first = NewProbe("first");
    Ptr<Probe> second = NewProbe("second");
    Ptr<Probe> third = NewProbe("third");
    // An entity's id is 0 until it joins a level; ids are then handed out from 1 in the order of
    // adding.
    EXPECT_EQ(0, first->GetUniqueId());
    level->AddEntity(first);
    level->AddEntity(second);
    EXPECT_EQ(1, first->GetUniqueId());
    EXPECT_EQ(2, second->GetUniqueId());

    // A removed entity keeps its id but leaves the lookup index. Adding it back restores it under
    // the same id, and third gets 3, so ids are not reused.
    level->RemoveEntity(first);
    EXPECT_EQ(1, first->GetUniqueId());
    EXPECT_EQ(nullptr, gameServer->FindEntityByUniqueId(1));
    level->AddEntity(first);
    level->AddEntity(third);
    EXPECT_EQ(1, first->GetUniqueId());
    EXPECT_EQ(3, third->GetUniqueId());

    EXPECT_EQ(first.get(), gameServer->FindEntityByUniqueId(1));
    EXPECT_EQ(second.get(), gameServer->FindEntityByUniqueId(2));
    EXPECT_EQ(third.get(), gameServer->FindEntityByUniqueId(3));
    EXPECT_EQ(nullptr, gameServer->FindEntityByUniqueId(4));
    // Id 0 finds nothing, and neither does an id that was never handed out.
    EXPECT_EQ(nullptr, gameServer->FindEntityByUniqueId(0));
}

TEST_F(GameServerTest, LevelSwitchDetachesTheOldEntities)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    level->AddEntity(a);
    level->AddEntity(b);
    Ptr<Game::Level> next = gameServer->CreateLevel();
    // Switching the level detaches the old level and every entity in it.
    gameServer->SetCurrentLevel(next);
    EXPECT_EQ(next.get(), gameServer->GetCurrentLevel());
    EXPECT_FALSE(level->IsAttachedToServer());
    EXPECT_TRUE(next->IsAttachedToServer());
    EXPECT_EQ(nullptr, a->GetLevel());
    EXPECT_EQ(nullptr, b->GetLevel());
    // Between levels the index is empty; looking up a stale id is no error.
    for (int id = 0; id <= 3; id++) {
        EXPECT_EQ(nullptr, gameServer->FindEntityByUniqueId(id)) << id;
    }
}

TEST_F(GameServerTest, CurrentLevelAgainChangesNothing)
{
    Ptr<Probe> a = NewProbe("a");
    level->AddEntity(a);
    trace.clear();
    // Setting the level that is already current does nothing: no probe call is recorded, and the
    // entity keeps its level and its id.
    gameServer->SetCurrentLevel(level);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(level.get(), a->GetLevel());
    EXPECT_TRUE(level->IsAttachedToServer());
    EXPECT_EQ(a.get(), gameServer->FindEntityByUniqueId(a->GetUniqueId()));
}

TEST_F(GameServerTest, FramesCountWithAndWithoutALevel)
{
    Ptr<Probe> a = NewProbe("a");
    level->AddEntity(a);
    Frame(1.0);
    EXPECT_EQ(1, gameServer->GetFrameCounter());
    EXPECT_EQ(Trace({"a:OnBeginFrame"}), Only("OnBeginFrame"));
    // Closing drops the current level and detaches its entities, yet Frame still advances the
    // counter and the time, as the next checks show.
    gameServer->Close();
    EXPECT_EQ(nullptr, gameServer->GetCurrentLevel());
    EXPECT_EQ(nullptr, a->GetLevel());
    Frame(2.0);
    EXPECT_EQ(2, gameServer->GetFrameCounter());
    EXPECT_DOUBLE_EQ(2.0, gameServer->GetTime());
    // The frame time is a setting separate from the game time that Frame sets.
    gameServer->SetFrameTime(0.02);
    EXPECT_DOUBLE_EQ(0.02, gameServer->GetFrameTime());
}

using GameServerDeathTest = GameServerTest;

TEST_F(GameServerDeathTest, UnknownEntityTypesAreFatal)
{
    // Each name, "static" included, must be rejected, and the expected message quotes the type
    // back.
    for (const char* type : {"static", "Bogus", ""}) {
        EXPECT_DEATH(gameServer->CreateEntity(type),
                     std::string("Game::Server::CreateEntity\\(\\): invalid entity type '") + type + "'!")
            << type;
    }
}

TEST_F(GameServerDeathTest, MisuseIsFatal)
{
    // Statements inside EXPECT_DEATH run in a child process, so the parent's server stays open and
    // current. A second Server hits the singleton assertion, and opening twice is fatal.
    EXPECT_DEATH(Game::Server second, "0 == Singleton");
    EXPECT_DEATH(gameServer->Open(), "!this->isOpen");
    // With no current level, focus requests and RenderDebug are fatal.
    gameServer->SetCurrentLevel(0);
    EXPECT_DEATH(gameServer->SetFocusEntity(0), "this->level.isvalid\\(\\)");
    EXPECT_DEATH(gameServer->FocusNextEntity(), "this->level.isvalid\\(\\)");
    EXPECT_DEATH(gameServer->RenderDebug(), "curLevel");
    // Releasing the last reference to an open server is fatal; this is why the fixture closes the
    // server before clearing it.
    EXPECT_DEATH(gameServer = 0, "!this->isOpen");
}

} // namespace
