/*
 * Checks how a game level drives its entities each frame, using probes that record each call. The
 * tests cover the order of the per-frame phases and the deferral of removal and addition to frame
 * boundaries. They also cover focus requests that take effect at the next frame, the search for
 * the next entity able to take focus, and the order in which a detached level drops its entities.
 * A death test checks that misuse stops at the level's assertions.
 */
#include "gamefixture.h"
#include "kernel/kenv.h"

#include <gtest/gtest.h>

namespace
{

using LevelTest = GameFixture;

TEST_F(LevelTest, PhasesVisitTheEntitiesInOrder)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    b->camera = true;
    level->AddEntity(a);
    level->AddEntity(b);
    // Clears whatever adding the entities recorded, so the comparison sees one frame only.
    trace.clear();
    Frame(1.0);
    // Without a camera focus entity no camera phase runs.
    const Trace unfocused = {"a:OnBeginFrame",    "b:OnBeginFrame",      "a:OnUpdateFsm",      "b:OnUpdateFsm",
                             "a:OnMoveBefore",    "b:OnMoveBefore",      "a:OnMoveAfter",      "b:OnMoveAfter",
                             "a:OnUpdateGraphics", "b:OnUpdateGraphics", "a:OnUpdateAudio",    "b:OnUpdateAudio",
                             "a:OnEndFrame",      "b:OnEndFrame"};
    // Each phase visits a and then b, in the order they were added, before the next phase starts.
    // b can take the camera but has no focus yet, so no OnUpdateCamera appears.
    EXPECT_EQ(unfocused, trace);

    // The focus is only requested here. Frame 2 hands it over and records the focus calls, so that
    // frame is run and discarded before frame 3 is compared.
    level->SetFocusEntity(b);
    b->input = true;
    Frame(2.0);
    trace.clear();
    Frame(3.0);
    const Trace focused = {"a:OnBeginFrame",    "b:OnBeginFrame",      "a:OnUpdateFsm",   "b:OnUpdateFsm",
                           "a:OnMoveBefore",    "b:OnMoveBefore",      "a:OnMoveAfter",   "b:OnMoveAfter",
                           "b:OnUpdateCamera",  "a:OnUpdateGraphics",  "b:OnUpdateGraphics",
                           "a:OnUpdateAudio",   "b:OnUpdateAudio",     "a:OnEndFrame",    "b:OnEndFrame"};
    // Only b, the camera focus entity, gets OnUpdateCamera, placed after the move phases and
    // before graphics.
    EXPECT_EQ(focused, trace);

    // Every phase but the camera one publishes its time.
    for (const char* name : {"profTollBeginFrame", "profTollFSM", "profTollMoveBefore", "profTollPhysics",
                             "profTollMoveAfter", "profTollUpdateGraphics", "profTollUpdateAudio",
                             "profTollEndFrame"}) {
        // Each phase's timing is looked up under /sys/var. The list includes profTollPhysics, a
        // phase that leaves no per-entity entry in the trace.
        EXPECT_NE(nullptr, kernel->Lookup((std::string("/sys/var/") + name).c_str())) << name;
    }
}

TEST_F(LevelTest, MarkedEntityFinishesItsFrameAndGoesBeforeTheNext)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    level->AddEntity(a);
    level->AddEntity(b);
    // a runs its FSM before b in the same phase, so b is marked mid-frame. The test expects b
    // still to finish frame 1, including OnEndFrame, and to stay counted.
    a->onFsm = [&]() { b->SetMarkedForRemoval(true); };
    Frame(1.0);
    EXPECT_EQ(Trace({"a:OnEndFrame", "b:OnEndFrame"}), Only("OnEndFrame"));
    ASSERT_EQ(2, level->GetNumEntities());

    trace.clear();
    // Stops the callback so frame 2 shows only the removal.
    a->onFsm = nullptr;
    Frame(2.0);
    EXPECT_EQ(Trace({"b:OnRemoveFromLevel"}), Only("OnRemoveFromLevel"));
    // The removal is the very first entry of frame 2, ahead of every OnBeginFrame, and b does not
    // appear again in that frame.
    EXPECT_EQ("b:OnRemoveFromLevel", trace.front());
    EXPECT_EQ(Trace({"a:OnBeginFrame"}), Only("OnBeginFrame"));
    ASSERT_EQ(1, level->GetNumEntities());
    EXPECT_EQ(a.get(), level->GetEntityAt(0));
    // Removal also detaches the entity from the level.
    EXPECT_EQ(nullptr, b->GetLevel());
}

TEST_F(LevelTest, EntitiesAddedDuringAFrameRunFromTheNext)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> late = NewProbe("late");
    level->AddEntity(a);
    // The callback clears itself so that late is added only once; adding an entity that already
    // has a level is fatal (see MisuseIsFatal).
    a->onFsm = [&]() {
        level->AddEntity(late);
        a->onFsm = nullptr;
    };
    Frame(1.0);
    // late joined during frame 1's FSM phase but gets none of that frame's later phases; it starts
    // with frame 2's OnBeginFrame.
    EXPECT_EQ(Trace({"a:OnEndFrame"}), Only("OnEndFrame"));
    trace.clear();
    Frame(2.0);
    EXPECT_EQ(Trace({"a:OnBeginFrame", "late:OnBeginFrame"}), Only("OnBeginFrame"));
}

TEST_F(LevelTest, FocusChangesAtTheNextFrame)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    for (Probe* p : {a.get(), b.get()}) {
        p->camera = true;
        p->input = true;
        level->AddEntity(p);
    }
    // SetFocusEntity only records the request: until a frame runs, a has no focus and the level
    // reports no camera focus entity.
    level->SetFocusEntity(a);
    EXPECT_FALSE(a->HasCameraFocus());
    EXPECT_EQ(nullptr, level->GetCameraFocusEntity());
    Frame(1.0);
    EXPECT_TRUE(a->HasCameraFocus());
    EXPECT_TRUE(a->HasInputFocus());
    EXPECT_EQ(a.get(), level->GetInputFocusEntity());

    trace.clear();
    // Asking through the server has the same deferred effect as asking the level.
    gameServer->SetFocusEntity(b);
    Frame(2.0);
    const Trace focus = {"a:OnLoseCameraFocus", "b:OnObtainCameraFocus", "a:OnLoseInputFocus",
                         "b:OnObtainInputFocus"};
    // The handover comes first in frame 2. Camera focus moves from a to b, then input focus does,
    // with each losing call ahead of its obtaining call.
    EXPECT_EQ(focus, Trace(trace.begin(), trace.begin() + 4));
    EXPECT_EQ(b.get(), gameServer->GetCameraFocusEntity());
    EXPECT_FALSE(a->HasInputFocus());

    // The pending entities stay; further frames change nothing.
    trace.clear();
    Frame(3.0);
    EXPECT_TRUE(Only("OnObtainCameraFocus").empty());
    EXPECT_TRUE(Only("OnLoseCameraFocus").empty());
}

TEST_F(LevelTest, FocusMovesToTheNextEntityThatCanTakeIt)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> cameraOnly = NewProbe("cameraOnly");
    Ptr<Probe> neither = NewProbe("neither");
    Ptr<Probe> c = NewProbe("c");
    a->camera = a->input = true;
    cameraOnly->camera = true;
    c->camera = c->input = true;
    for (Probe* p : {a.get(), cameraOnly.get(), neither.get(), c.get()}) {
        level->AddEntity(p);
    }
    level->SetFocusEntity(a);
    Frame(1.0);

    // Starting from a, the next entity that can take both focuses is c: cameraOnly cannot take
    // input, and neither can take no focus at all.
    level->FocusNextEntity();
    Frame(2.0);
    EXPECT_EQ(c.get(), level->GetCameraFocusEntity());
    EXPECT_EQ(c.get(), level->GetInputFocusEntity());
    // From the last entity the search wraps to the front.
    level->FocusNextCameraEntity();
    Frame(3.0);
    // Only the camera focus moved; input focus stays on c.
    EXPECT_EQ(a.get(), level->GetCameraFocusEntity());
    EXPECT_EQ(c.get(), level->GetInputFocusEntity());
    // cameraOnly comes next after a, since only the camera flag is needed for this search.
    level->FocusNextCameraEntity();
    Frame(4.0);
    EXPECT_EQ(cameraOnly.get(), level->GetCameraFocusEntity());
}

TEST_F(LevelTest, SoleCandidateKeepsTheFocus)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> other = NewProbe("other");
    a->camera = a->input = true;
    level->AddEntity(a);
    level->AddEntity(other);
    level->SetFocusEntity(a);
    Frame(1.0);
    trace.clear();
    // a is the only probe able to take either focus, so both searches come back to a and no focus
    // is lost or regained.
    level->FocusNextEntity();
    level->FocusNextCameraEntity();
    Frame(2.0);
    EXPECT_EQ(a.get(), level->GetCameraFocusEntity());
    EXPECT_TRUE(Only("OnLoseCameraFocus").empty());
}

TEST_F(LevelTest, LeavingEntityDropsItsFocusAtOnce)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    for (Probe* p : {a.get(), b.get()}) {
        p->camera = p->input = true;
        level->AddEntity(p);
    }
    level->SetFocusEntity(a);
    Frame(1.0);

    // Marked: it loses the focus before it is cleaned up, and the frame
    // runs no camera phase for it.
    a->SetMarkedForRemoval(true);
    trace.clear();
    Frame(2.0);
    const Trace head = {"a:OnLoseCameraFocus", "a:OnLoseInputFocus", "a:OnRemoveFromLevel"};
    // The focus calls come before OnRemoveFromLevel and lead frame 2's trace. After the frame, the
    // level reports no focus entity of either kind.
    EXPECT_EQ(head, Trace(trace.begin(), trace.begin() + 3));
    EXPECT_TRUE(Only("OnUpdateCamera").empty());
    EXPECT_FALSE(a->HasCameraFocus());
    EXPECT_EQ(nullptr, level->GetCameraFocusEntity());
    EXPECT_EQ(nullptr, level->GetInputFocusEntity());

    // Removed while its focus is pending: it never gets it.
    level->SetFocusEntity(b);
    // RemoveEntity acts at once, unlike marking, so b is gone before frame 3 can apply the pending
    // focus.
    level->RemoveEntity(b);
    trace.clear();
    Frame(3.0);
    EXPECT_TRUE(Only("OnObtainCameraFocus").empty());
    EXPECT_EQ(nullptr, level->GetCameraFocusEntity());
}

TEST_F(LevelTest, LeavingTheServerRemovesTheEntitiesLastFirst)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> b = NewProbe("b");
    Ptr<Probe> c = NewProbe("c");
    b->camera = b->input = true;
    for (Probe* p : {a.get(), b.get(), c.get()}) {
        level->AddEntity(p);
    }
    level->SetFocusEntity(b);
    Frame(1.0);
    trace.clear();
    // Detaching the current level first takes the focus from b. It then removes the entities in
    // the reverse of their adding order, c, b, a, and leaves the level empty and detached.
    gameServer->SetCurrentLevel(0);
    EXPECT_EQ(Trace({"b:OnLoseCameraFocus", "b:OnLoseInputFocus"}), Trace(trace.begin(), trace.begin() + 2));
    EXPECT_EQ(Trace({"c:OnRemoveFromLevel", "b:OnRemoveFromLevel", "a:OnRemoveFromLevel"}),
              Only("OnRemoveFromLevel"));
    EXPECT_EQ(0, level->GetNumEntities());
    EXPECT_FALSE(level->IsAttachedToServer());
}

using LevelDeathTest = LevelTest;

TEST_F(LevelDeathTest, MisuseIsFatal)
{
    Ptr<Probe> a = NewProbe("a");
    Ptr<Probe> stranger = NewProbe("stranger");
    level->AddEntity(a);
    Ptr<Game::Level> other = gameServer->CreateLevel();
    // Each EXPECT_DEATH statement runs in a child process, so a stays in level and the parent's
    // state is unchanged for each following check. The patterns are the assertion texts. An entity
    // already in a level cannot join another, a stranger cannot be removed, focus cycling needs a
    // current focus, and a level cannot be attached twice.
    EXPECT_DEATH(other->AddEntity(a), "entity->GetLevel\\(\\) == 0");
    EXPECT_DEATH(level->RemoveEntity(stranger), "iter");
    EXPECT_DEATH(level->FocusNextEntity(), "this->inputFocusEntity.isvalid\\(\\)");
    EXPECT_DEATH(level->FocusNextCameraEntity(), "this->cameraFocusEntity.isvalid\\(\\)");
    EXPECT_DEATH(level->OnAttachToServer(), "!this->attachedToServer");
}

} // namespace
