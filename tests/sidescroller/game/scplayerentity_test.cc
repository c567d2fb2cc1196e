// The player vehicle: its weapons and riders, slot cycling by input, the
// pick-ups, slow motion, damage, crashing, collisions and petrifying.
#include "scfixture.h"
#include "application/app.h"
#include "db/entity.h"
#include "game/scbulletentity.h"
#include "game/scfallingstones.h"
#include "game/schelicoptercharacters.h"
#include "game/scitementity.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/scweaponentity.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "physics/boxshape.h"
#include "physics/materialtable.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Exercises the player vehicle built from the db:PC:Beginner row: its weapons and riders at
// creation, slot cycling by key presses, item pick-ups, slow motion, damage and crashing,
// collisions, and its link to the side-scroll camera. The fixture builds the player with optional
// attribute overrides and a camera, and spawns items away from it. It simulates one full key press
// by mapping inputs, triggering a key-down, calling HandleInput, then triggering the key-up. Tests
// drive time through the server's SetTime or the fixture's Frame, and several tests count sound
// names the server recorded.
const int Key1 = 29;
const int Key2 = 30;
const int KeySpace = 13;

class ScPlayerTest : public ScFixture
{
protected:
    // Attribute name and value pairs, set in order on the player after its row is chosen.
    typedef std::vector<std::pair<const char*, kVariant>> Attrs;

    // Int, Float and Text wrap a plain value in a kVariant of that type for SetAttr.
    static kVariant Int(int i)
    {
        kVariant v;
        v.SetInt(i);
        return v;
    }
    static kVariant Float(float f)
    {
        kVariant v;
        v.SetFloat(f);
        return v;
    }
    static kVariant Text(const char* s)
    {
        kVariant v;
        v.SetString(s);
        return v;
    }

    /// The beginner's plane with attributes set over its row, and the camera.
    Game::ScPlayerEntity* AddPlayer(const Attrs& attrs = Attrs())
    {
        Game::Entity* entity = this->server->CreateEntity("PC");
        entity->SetDbLocation("db:PC:Beginner");
        entity->SetTransform(At(0, 0, 0));
        // Only when overrides are given is a new Db::Entity attached before the SetAttr calls.
        if (!attrs.empty()) {
            entity->SetDbEntity(kNew(Db::Entity));
            for (const auto& a : attrs) {
                entity->SetAttr(a.first, a.second);
            }
        }
        this->level->AddEntity(entity);
        // The camera sits at x -100. FliesToItsPlaceInFrontOfTheCamera relies on this, since the
        // player's place is 80 in front of it, at -20.
        this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera", vector3(-100.0f, 0.0f, 0.0f));
        // The cast relies on CreateEntity("PC") producing a ScPlayerEntity.
        return static_cast<Game::ScPlayerEntity*>(entity);
    }

    /// An item of a type and value, away from the player.
    Game::ScItemEntity* NewItem(const char* type, float value)
    {
        Game::Entity* entity = this->server->CreateEntity("Items");
        entity->SetDbLocation("db:Items:Power");
        // z 30 keeps the item away from the player at the origin. A collision test must move both
        // the item and its collide shape onto the player.
        entity->SetTransform(At(0, 0, 30));
        entity->SetDbEntity(kNew(Db::Entity));
        entity->SetAttr("Type", Text(type));
        entity->SetAttr("Value", Float(value));
        this->level->AddEntity(entity);
        return static_cast<Game::ScItemEntity*>(entity);
    }

    /// One key press as the player's input sees it.
    void Press(Game::ScPlayerEntity* player, int key)
    {
        kInputServer* input = kInputServer::Instance();
        // The mapping is rebuilt on each press. It binds the key-down of 1, 2 and space to the
        // names Slot1, Slot2 and fireWeapon.
        input->BeginMap();
        input->Map("keyb0:1.down", "Slot1");
        input->Map("keyb0:2.down", "Slot2");
        input->Map("keyb0:space.down", "fireWeapon");
        input->EndMap();
        kInputEvent* e = input->NewEvent();
        e->SetType(kInputEvent::KeyDown);
        e->SetDeviceId(kInputEvent::Keyboard);
        e->SetIndex(key);
        input->LinkEvent(e);
        // inputTime grows by 0.1 on each Trigger, so every event is later than the one before.
        // HandleInput runs between the down and the up, so the player sees only the key-down.
        input->Trigger(this->inputTime += 0.1);
        player->HandleInput();
        input->FlushEvents();
        e = input->NewEvent();
        e->SetType(kInputEvent::KeyUp);
        e->SetDeviceId(kInputEvent::Keyboard);
        e->SetIndex(key);
        input->LinkEvent(e);
        input->Trigger(this->inputTime += 0.1);
        input->FlushEvents();
    }

    int Count(const char* sound) const
    {
        // Counts entries in the server's sounds list that equal the name exactly.
        return int(std::count(this->server->sounds.begin(), this->server->sounds.end(), sound));
    }

    // Shared by all presses in one test, so input time keeps rising across them.
    double inputTime = 0.0;
};

} // namespace

TEST_F(ScPlayerTest, EntersWithItsWeaponsAndRiders)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    EXPECT_EQ(kString("PC"), player->GetKind());
    EXPECT_FLOAT_EQ(300.0f, player->GetHitpoints());
    EXPECT_FLOAT_EQ(300.0f, player->GetMaxHitpoints());
    EXPECT_FLOAT_EQ(-8.0f, player->GetGain());
    // Index 0 is slot 1's weapon and indices 1 to 4 are slot 2's. GetWeaponNumber is index + 1.
    ASSERT_EQ(5, player->GetNumWeapons()); // one of slot 1, four of slot 2
    EXPECT_EQ(0, player->GetCurrentWeaponIndex(1));
    // -1 means the slot has no current weapon. Slot 2 starts with all weapons empty and hidden.
    EXPECT_EQ(-1, player->GetCurrentWeaponIndex(2));
    EXPECT_EQ(-1, player->GetCurrentWeaponIndex(3));
    EXPECT_TRUE(player->GetWeaponAt(0)->HasInfiniteMunition());
    EXPECT_TRUE(player->GetWeaponAt(0)->IsShown());
    for (int i = 0; i < player->GetNumWeapons(); i++) {
        Game::ScWeaponEntity* weapon = player->GetWeaponAt(i);
        EXPECT_EQ(i + 1, weapon->GetWeaponNumber());
        EXPECT_EQ(kString("NPC"), weapon->GetTargetKind());
        EXPECT_TRUE(this->InLevel(weapon));
        if (i > 0) {
            EXPECT_EQ(0, weapon->GetMunition()) << i;
            EXPECT_FALSE(weapon->IsShown()) << i;
        }
    }
    // These getters take a slot number. Slot 1 reports the current weapon's values. Slot 2, with
    // no current weapon, gives an empty name and 0 munition.
    EXPECT_EQ(999, player->GetWeaponMunition(1));
    kString name;
    player->GetWeaponName(name, 1);
    EXPECT_EQ(kString("PlayerMGleicht Weapon"), name);
    player->GetWeaponName(name, 2);
    EXPECT_EQ(kString(""), name);
    EXPECT_EQ(0, player->GetWeaponMunition(2));
    EXPECT_EQ(1, player->GetWeaponMultishoot(2));
    EXPECT_EQ(1, player->GetWeaponPower(5));

    ASSERT_EQ(3, player->GetNumRiders());
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(player->GetRider(i)->IsA(Game::ScHelicopterCharacters::RTTI));
        EXPECT_TRUE(this->InLevel(player->GetRider(i)));
    }
}

TEST_F(ScPlayerTest, StartupWeaponChoosesTheFirstSlot)
{
    // "Weapon3" selects weapon number 3, which is index 2. "Weapon" with no number and "Weapon77",
    // beyond the five weapons, both fall back to index 0 and log "names no weapon".
    const struct
    {
        const char* startup;
        int index;
        bool logged;
    } cases[] = { { "Weapon3", 2, false }, { "Weapon", 0, true }, { "Weapon77", 0, true } };
    for (const auto& c : cases) {
        this->log->Clear();
        Game::ScPlayerEntity* player = this->AddPlayer({ { "StartupWeapon", Text(c.startup) } });
        EXPECT_EQ(c.index, player->GetCurrentWeaponIndex(1)) << c.startup;
        EXPECT_TRUE(player->GetWeaponAt(c.index)->IsShown()) << c.startup;
        EXPECT_EQ(c.logged, (std::string::npos != this->log->GetText().find("names no weapon"))) << c.startup;
        if (c.index > 0) {
            // The startup weapon keeps 150 munition.
            EXPECT_EQ(150, player->GetWeaponAt(c.index)->GetMunition()) << "the startup weapon keeps its munition";
        }
        // Removed so the next case's player is built fresh.
        this->level->RemoveEntity(player);
    }
}

TEST_F(ScPlayerTest, SlotKeysCycleTheirWeapons)
{
    // Slot 1: with two weapons, index 0 goes to 1 and 1 back to 0.
    Game::ScPlayerEntity* two = this->AddPlayer({ { "NumberOfWeaponsSlot1", Int(2) }, { "NumberOfWeaponsSlot2", Int(0) } });
    // The index after each press: 0 goes to 1, then back to 0, then 1 again.
    const int slot1[] = { 1, 0, 1 };
    for (int index : slot1) {
        this->Press(two, Key1);
        EXPECT_EQ(index, two->GetCurrentWeaponIndex(1));
        EXPECT_TRUE(two->GetWeaponAt(index)->IsShown());
        EXPECT_FALSE(two->GetWeaponAt(1 - index)->IsShown());
    }
    // Index 1 is selected twice, so 2 × 400 = 800.
    EXPECT_EQ(800, two->GetWeaponAt(1)->GetMunition()) << "each selection refills by the row's 400";
    this->Press(two, Key2);
    EXPECT_EQ(-1, two->GetCurrentWeaponIndex(2)) << "no slot-2 weapons: nothing happens";
    this->level->RemoveEntity(two);

    // Slot 2 with three slot-1 and two slot-2 weapons: 3, 4, 3.
    Game::ScPlayerEntity* five = this->AddPlayer({ { "NumberOfWeaponsSlot1", Int(3) }, { "NumberOfWeaponsSlot2", Int(2) } });
    // After three slot-1 weapons, slot 2 holds indices 3 and 4. The first press moves from -1 to
    // 3, then 4, then wraps to 3.
    const int slot2[] = { 3, 4, 3 };
    for (int index : slot2) {
        this->Press(five, Key2);
        EXPECT_EQ(index, five->GetCurrentWeaponIndex(2));
        EXPECT_TRUE(five->GetWeaponAt(index)->IsShown());
    }
    EXPECT_EQ(0, five->GetCurrentWeaponIndex(1)) << "slot 1 stays";
    EXPECT_EQ(five->GetWeaponAt(3), five->GetSlotWeapon(2));
}

TEST_F(ScPlayerTest, PickUpsApplyByType)
{
    Game::ScPlayerEntity* player = this->AddPlayer({ { "MaxHitpointsLeicht", Float(1000.0f) } });
    // Items picked at time 50 set a shared end of 60; the second blindfold item at 55 moves it to
    // 65.
    this->server->SetTime(50.0);

    // 900 + 300 = 1200, held to the overridden maximum of 1000.
    player->SetHitpoints(900.0f);
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Health", 300.0f)));
    EXPECT_FLOAT_EQ(1000.0f, player->GetHitpoints());
    EXPECT_EQ(1, this->Count("itemleben"));

    EXPECT_TRUE(player->PickUpItem(this->NewItem("Points", 120.0f)));
    EXPECT_EQ(120, this->server->GetPoints());

    // Each Speed value is subtracted from the gain: -8 - 2 = -10. Then -10 - (-50) = 40 is held at
    // -0.1, and -0.1 - 5000 is held at -1000, so the gain stays within [-1000, -0.1].
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Speed", 2.0f)));
    EXPECT_FLOAT_EQ(-10.0f, player->GetGain());
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Speed", -50.0f)));
    EXPECT_FLOAT_EQ(-0.1f, player->GetGain()) << "the gain never turns toward 0 or past it";
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Speed", 5000.0f)));
    EXPECT_FLOAT_EQ(-1000.0f, player->GetGain());

    EXPECT_TRUE(player->PickUpItem(this->NewItem("Drachenzahn", 1.0f)));
    EXPECT_TRUE(player->HasDrachenzahn());
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Goldei", 1.0f)));
    EXPECT_TRUE(player->HasGoldei());
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Augenbinde", 1.0f)));
    EXPECT_TRUE(player->IsShieldActive());
    EXPECT_EQ(1, this->Count("StartBinde"));
    // The second item at 55 plays no second StartBinde and only moves the shared end to 65.
    this->server->SetTime(55.0);
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Augenbinde", 1.0f)));
    EXPECT_EQ(1, this->Count("StartBinde")) << "a second one only moves the end";

    // Shield and bonus flags share one end time, 10 s after the last item.
    this->Frame(64.9);
    EXPECT_TRUE(player->IsShieldActive());
    this->Frame(65.0);
    EXPECT_FALSE(player->IsShieldActive());
    EXPECT_FALSE(player->HasGoldei());
    EXPECT_FALSE(player->HasDrachenzahn());
    EXPECT_EQ(1, this->Count("StopBinde"));

    EXPECT_TRUE(player->PickUpItem(this->NewItem("Multi", 1.0f)));
    // Multi raises slot 1's multishoot from 1 to 3.
    EXPECT_EQ(3, player->GetWeaponMultishoot(1));
    // Value 3 is weapon number 3 at index 2. It becomes slot 2's current weapon, is shown, and has
    // 150 munition.
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Weapon", 3.0f)));
    EXPECT_EQ(2, player->GetCurrentWeaponIndex(2));
    EXPECT_TRUE(player->GetWeaponAt(2)->IsShown());
    EXPECT_EQ(150, player->GetWeaponMunition(2));
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Power", 3.0f)));
    // Power also raises the slot-2 weapon to power 70.
    EXPECT_EQ(70, player->GetWeaponPower(2)) << "the slot-2 weapon is upgraded too";
    // Weapon number 5, at index 4, replaces index 2 as slot 2's weapon, and index 2 is hidden.
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Weapon", 5.0f)));
    EXPECT_EQ(4, player->GetCurrentWeaponIndex(2));
    EXPECT_FALSE(player->GetWeaponAt(2)->IsShown());

    this->log->Clear();
    // A number with no weapon still uses up the item and returns true. It logs "no weapon 9" and
    // leaves both slots unchanged.
    EXPECT_TRUE(player->PickUpItem(this->NewItem("Weapon", 9.0f))) << "used up without effect";
    EXPECT_TRUE((std::string::npos != this->log->GetText().find("no weapon 9")));
    EXPECT_EQ(4, player->GetCurrentWeaponIndex(2));
    EXPECT_EQ(0, player->GetCurrentWeaponIndex(1));

    // An unknown type is not picked up and returns false.
    EXPECT_FALSE(player->PickUpItem(this->NewItem("Fuel", 1.0f)));
}

TEST_F(ScPlayerTest, SecondSlowItemOnlyMovesTheEnd)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    // Base rates are saved so they can be compared during and after slow motion.
    const float tilt = player->GetTiltSpeed();
    const float vertical = player->GetVerticalMoveRate();
    const float depth = player->GetDepthMoveRate();
    this->server->SetTime(10.0);
    player->PickUpItem(this->NewItem("Slow", 1.0f));
    // While slow the time factor is 0.3, and tilt and vertical rates are 3 times their base
    // values. The second item at 11 plays no second "item_time".
    EXPECT_FLOAT_EQ(0.3f, Application::App::Instance()->GetTimeFactor());
    this->server->SetTime(11.0);
    player->PickUpItem(this->NewItem("Slow", 1.0f));
    EXPECT_TRUE(player->IsSlowMotion());
    EXPECT_FLOAT_EQ(3.0f * tilt, player->GetTiltSpeed());
    EXPECT_FLOAT_EQ(3.0f * vertical, player->GetVerticalMoveRate());
    EXPECT_EQ(1, this->Count("item_time"));

    // The end is 11 + 3 = 14. HandleInput is where the end is checked, so it is called at 13.9,
    // still slow, and at 14.0, where every rate and the time factor of 1 come back.
    this->server->SetTime(13.9);
    player->HandleInput();
    EXPECT_TRUE(player->IsSlowMotion()) << "3 s after the second item";
    this->server->SetTime(14.0);
    player->HandleInput();
    EXPECT_FALSE(player->IsSlowMotion());
    EXPECT_FLOAT_EQ(tilt, player->GetTiltSpeed());
    EXPECT_FLOAT_EQ(vertical, player->GetVerticalMoveRate());
    EXPECT_FLOAT_EQ(depth, player->GetDepthMoveRate());
    EXPECT_FLOAT_EQ(1.0f, Application::App::Instance()->GetTimeFactor());
}

TEST_F(ScPlayerTest, DamageImmortalAndCrash)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    // While immortal, neither TakeDamage nor a negative AddHitpoints lowers the 300 hitpoints.
    player->SetImmortal(true);
    player->TakeDamage(500);
    player->AddHitpoints(-500);
    EXPECT_FLOAT_EQ(300.0f, player->GetHitpoints());
    EXPECT_FALSE(player->IsCrashing());

    player->SetImmortal(false);
    // AddHitpoints is not held to the maximum: 300 + 50 = 350. Then 349 damage leaves 1 and no
    // crash, and 1 more reaches 0 and starts the crash.
    player->AddHitpoints(50);
    EXPECT_FLOAT_EQ(350.0f, player->GetHitpoints());
    player->TakeDamage(349);
    EXPECT_FALSE(player->IsCrashing());
    player->TakeDamage(1);
    EXPECT_TRUE(player->IsCrashing());

    // Blinks every tenth frame and stops steering.
    const vector3 at = player->GetTransform().GetTranslation();
    double t = 1.0;
    // 120 frames at 1/60 s. The counter equals the frame number. The vehicle is visible while
    // frame / 10 is even: frames 1 to 9 visible, 10 to 19 hidden, 20 to 29 visible.
    for (int frame = 1; frame <= 120; frame++) {
        this->Frame(t += 1.0 / 60.0);
        EXPECT_EQ(frame, player->GetCrashFrameCounter());
        EXPECT_EQ(0 == (frame / 10) % 2, player->IsCrashVisible()) << frame;
    }
    // Tolerance 0: a crashing vehicle does not move at all.
    EXPECT_TRUE(player->GetTransform().GetTranslation().IsEqual(at, 0.0f));
}

TEST_F(ScPlayerTest, FliesToItsPlaceInFrontOfTheCamera)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    double t = 0.0;
    // 600 frames of 1/60 s give 10 s to settle at its place.
    for (int i = 0; i < 600; i++) {
        this->Frame(t += 1.0 / 60.0);
    }
    // "FixedX" 80 in front of the camera at x -100.
    EXPECT_NEAR(-20.0f, player->GetTransform().GetTranslation().x, 0.05f);
    EXPECT_NEAR(0.0f, player->GetTransform().GetTranslation().y, 0.05f);
}

TEST_F(ScPlayerTest, CollisionsWithSceneryStonesAndItems)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    this->server->SetTime(5.0);

    // An item touching the vehicle is used and leaves.
    Game::ScItemEntity* item = this->NewItem("Points", 40.0f);
    // NewItem placed it at z 30, so both the entity and its collide shape are moved onto the
    // player. CheckCollisions then reports 1 and awards the 40 points.
    item->SetTransform(player->GetTransform());
    item->GetCollideShape()->SetTransform(player->GetTransform());
    EXPECT_EQ(1, player->CheckCollisions());
    EXPECT_EQ(40, this->server->GetPoints());
    EXPECT_TRUE(item->IsMarkedForRemoval());
    this->level->RemoveEntity(item);

    // Scenery bounces the vehicle away and hurts by "CollideDamage".
    Ptr<BoxScenery> rock = kNew(BoxScenery(4.0f));
    rock->SetTransform(At(0, 2, 2));
    this->level->AddEntity(rock);
    EXPECT_EQ(0, player->CheckCollisions());
    EXPECT_FLOAT_EQ(290.0f, player->GetHitpoints());
    EXPECT_EQ(1, this->Count("PcCollide"));
    EXPECT_LT(player->GetVerticalOffset(), 0.0f);
    EXPECT_LT(player->GetScrollOffset(), 0.0f);
    this->level->RemoveEntity(rock);

    EXPECT_EQ(0, player->CheckCollisions()) << "nothing touches";
}

TEST_F(ScPlayerTest, FireKeyFallsBackToTheNextWeaponWithMunition)
{
    // Three slot-1 weapons with the startup weapon number 3, so slot 1 starts at index 2.
    Game::ScPlayerEntity* player = this->AddPlayer({ { "NumberOfWeaponsSlot1", Int(3) },
                                                     { "NumberOfWeaponsSlot2", Int(0) },
                                                     { "StartupWeapon", Text("Weapon3") } });
    ASSERT_EQ(2, player->GetCurrentWeaponIndex(1));
    this->server->SetTime(10.0);

    // The item magnet holds fire back.
    this->server->SetSuckItems(true);
    this->Press(player, KeySpace);
    EXPECT_EQ(0, this->server->GetNumQueuedBullets());
    this->server->SetSuckItems(false);
    this->Press(player, KeySpace);
    EXPECT_EQ(1, this->server->GetNumQueuedBullets());
    // Slot 1's current weapon, index 2, drops from 150 to 149 munition.
    EXPECT_EQ(149, player->GetWeaponMunition(1));

    // Empty: weapon 2 has none either, so the search ends at weapon 1.
    player->SetWeaponMunition(2, 0);
    this->server->SetTime(20.0);
    this->Press(player, KeySpace);
    EXPECT_EQ(0, player->GetCurrentWeaponIndex(1));
    EXPECT_TRUE(player->GetWeaponAt(0)->IsShown());
    EXPECT_FALSE(player->GetWeaponAt(2)->IsShown());
    EXPECT_EQ(2, this->server->GetNumQueuedBullets()) << "the weapon found fires";
}

TEST_F(ScPlayerTest, RidersSitAtTheirSeatsAndTakeTheirAnimationFromTheWeapon)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    ASSERT_EQ(3, player->GetNumRiders());
    // These are the values before any frame has run.
    EXPECT_FLOAT_EQ(25.0f, player->GetRiderFireStartValue());
    EXPECT_FLOAT_EQ(0.5f, player->GetRiderFiringValue());
    struct Row
    {
        const char* weapon;
        const char* animation;
        float fireStart;
        float firing;
    };
    // The screen name of weapon index 0 chooses rider 0's animation and its fire-start and firing
    // values on the next frame.
    const Row rows[] = {
        { "Default Weapon", "bogen", 25.0f, 0.5f },
        { "Arbalest Weapon", "armbrust_kurz", 12.0f, 0.3f },
        { "PlayerMGleicht Weapon", "axtr_messer", 25.0f, 0.57f },
    };
    // Seat offsets added to the vehicle position, checked to 1e-4 after every frame.
    const vector3 seats[3] = { vector3(0.0f, -0.5f, -1.5f), vector3(-1.0f, 0.5f, 1.0f), vector3(0.0f, 1.0f, 1.0f) };
    double t = 1.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weapon);
        player->GetWeaponAt(0)->SetScreenName(row.weapon);
        this->Frame(t += 1.0 / 60.0);
        EXPECT_EQ(kString(row.animation), player->GetRider(0)->GetAnimation());
        EXPECT_EQ(kString(""), player->GetRider(1)->GetAnimation()) << "only rider 0 animates";
        EXPECT_FLOAT_EQ(row.fireStart, player->GetRiderFireStartValue());
        EXPECT_FLOAT_EQ(row.firing, player->GetRiderFiringValue());
        for (int i = 0; i < 3; i++) {
            const vector3 expected = player->GetTransform().GetTranslation() + seats[i];
            EXPECT_TRUE(player->GetRider(i)->GetTransform().GetTranslation().IsEqual(expected, 1e-4f)) << i;
        }
    }
    EXPECT_LT(player->GetRider(1)->GetTransform().GetRow(2).z, 0.0f) << "riders 1 and 2 face the other way";

    // Firing: the firing value goes on, the start value after a pause.
    this->server->SetTime(t);
    this->Press(player, KeySpace);
    EXPECT_FLOAT_EQ(0.57f, player->GetRider(0)->GetAnimSpeed());
    EXPECT_GT(player->GetRider(0)->GetNextAnimationTime(), t) << "the queued animation was started";
    // A marker speed. After a 1 s pause the next press replaces it with the start value 25.
    player->GetRider(0)->SetAnimSpeed(0.001f);
    this->server->SetTime(t += 1.0);
    this->Press(player, KeySpace);
    EXPECT_FLOAT_EQ(25.0f, player->GetRider(0)->GetAnimSpeed());

    // A picked-up weapon queues its animation.
    struct Pick
    {
        float number;
        float fireStart;
        float firing;
        const char* animation;
    };
    // The weapon number travels as the item's float Value. Numbers 1 and 3 both queue "bogen",
    // with 25/0.5 and 12/0.3, and number 2 queues "axtr_messer" with 25/0.57.
    const Pick picks[] = { { 1, 25.0f, 0.5f, "bogen" }, { 3, 12.0f, 0.3f, "bogen" }, { 2, 25.0f, 0.57f, "axtr_messer" } };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.number);
        ASSERT_TRUE(player->PickUpItem(this->NewItem("Weapon", pick.number)));
        EXPECT_EQ(kString(pick.animation), player->GetRider(0)->GetAnimation());
        EXPECT_FLOAT_EQ(pick.fireStart, player->GetRiderFireStartValue());
        EXPECT_FLOAT_EQ(pick.firing, player->GetRiderFiringValue());
    }

    // Crashing stops rider 0's firing; the riders blink with the vehicle.
    player->TakeDamage(1000);
    EXPECT_FLOAT_EQ(0.001f, player->GetRider(0)->GetAnimSpeed());
    // After 10 frames the crash counter is 10, and (10 / 10) % 2 = 1 is a hidden phase. Every
    // rider is hidden with the vehicle.
    for (int frame = 0; frame < 10; frame++) {
        this->Frame(t += 1.0 / 60.0);
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(player->GetRider(i)->GetMainGraphicsEntity()->IsVisible()) << i;
    }
}

TEST_F(ScPlayerTest, TellsTheCameraItsDepthOffsetAndFiresAlongTheCamerasScrollDirection)
{
    Game::ScPlayerEntity* player = this->AddPlayer();
    Game::ScSidescrollCamera* camera = this->server->GetCamera();
    ASSERT_NE(nullptr, camera);
    matrix44 m;
    // The camera is turned -90 degrees about Y and placed at x -100.
    m.RotateY(-float(M_PI) / 2.0f);
    m.SetTranslation(vector3(-100.0f, 0.0f, 0.0f));
    camera->SetTransform(m);
    // UpdateTransform passes the player's depth offset to the camera: -0.27 on the player gives
    // -0.2 on the camera.
    player->SetDepthOffset(-0.27f);
    player->UpdateTransform();
    EXPECT_FLOAT_EQ(-0.2f, camera->GetDepthOffset());

    // Zeroed before firing, so the bullet direction is compared with the scroll direction alone.
    player->SetDepthOffset(0.0f);
    this->server->SetTime(10.0);
    this->Press(player, KeySpace);
    ASSERT_EQ(1, this->server->GetNumQueuedBullets());
    const int before = this->level->GetNumEntities();
    // The server's Trigger turns the one queued bullet into one new entity at the index that was
    // the old count.
    this->server->Trigger();
    ASSERT_EQ(before + 1, this->level->GetNumEntities());
    Game::Entity* bullet = this->level->GetEntityAt(before);
    ASSERT_TRUE(bullet->IsA(Game::ScBulletEntity::RTTI));
    vector3 expected;
    // The bullet's direction must equal the camera's scroll direction, normalized, within 1e-4.
    camera->GetScrollDirection(expected);
    expected.Normalize();
    const vector3 d = static_cast<Game::ScBulletEntity*>(bullet)->GetDirection();
    EXPECT_TRUE(d.IsEqual(expected, 1e-4f)) << d.x << " " << d.y << " " << d.z;
}
