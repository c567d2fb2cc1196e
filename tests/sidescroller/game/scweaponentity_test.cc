// Weapons: firing rhythm, fans, upgrades, munition and the bullets they
// hand to the server.
#include "scfixture.h"
#include "game/scbulletentity.h"
#include "game/scparticleentity.h"
#include "game/scweaponentity.h"

#include <algorithm>
#include <cmath>

namespace
{

const vector3 XAxis(1.0f, 0.0f, 0.0f);
// Every shot in these tests points along -z. The fan and ballistic checks therefore measure a
// bullet's turn as atan2(y, -z) away from this direction.
const vector3 Forward(0.0f, 0.0f, -1.0f);

// Weapons made here are never added to the level, so the fixture keeps them in held. It also reads
// back the bullets and sound names that the server produced.
class ScWeaponTest : public ScFixture
{
protected:
    /// A weapon of the row "db:Weapon:Weapon" followed by the number, held
    /// outside the level as enemies hold theirs.
    Game::ScWeaponEntity* NewWeapon(int number, const char* targetKind = "NPC")
    {
        // The server builds the entity from its class name, and the cast relies on "Weapon" giving
        // an ScWeaponEntity.
        Game::ScWeaponEntity* weapon = static_cast<Game::ScWeaponEntity*>(this->server->CreateEntity("Weapon"));
        this->held.push_back(weapon);
        weapon->SetWeaponNumber(number);
        weapon->SetTargetKind(targetKind);
        // The row name is "Weapon" plus the number: 3 gives "Weapon3", which GetRowName reports as
        // "db:Weapon:Weapon3".
        kString name("Weapon");
        name.AppendInt(number);
        weapon->SetWeapon(name);
        return weapon;
    }

    /// The bullets queued since the last call, as they joined the level.
    std::vector<Game::ScBulletEntity*> Bullets()
    {
        // Only entities added after this count are looked at. Trigger lets the server add what it
        // queued, and of those only the bullets are returned, in the order they joined.
        const int before = this->level->GetNumEntities();
        this->server->Trigger();
        std::vector<Game::ScBulletEntity*> bullets;
        for (int i = before; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(Game::ScBulletEntity::RTTI)) {
                bullets.push_back(static_cast<Game::ScBulletEntity*>(e));
            }
        }
        return bullets;
    }

    int Count(const char* sound) const
    {
        // Counts the server's recorded sounds that equal this name, so a sound played once per cap
        // reads 1.
        return int(std::count(this->server->sounds.begin(), this->server->sounds.end(), sound));
    }

    std::vector<Ptr<Game::ScWeaponEntity>> held;
};

} // namespace

// Pins the values that weapon 3 takes from its row, which the later tests build on: power 35, rate
// 0.3, 150 munition, slot 2 and one bullet per shot.
TEST_F(ScWeaponTest, ReadsItsRow)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(3);
    EXPECT_EQ(kString("PlayerMGschwer Weapon"), weapon->GetScreenName());
    EXPECT_EQ(kString("db:Weapon:Weapon3"), weapon->GetRowName());
    EXPECT_EQ(kString("db:Bullet:PlayerMGschwer"), weapon->GetBulletRow());
    EXPECT_EQ(2, weapon->GetSlot());
    EXPECT_EQ(35, weapon->GetPower());
    EXPECT_FLOAT_EQ(0.3f, weapon->GetFireRate());
    EXPECT_EQ(150, weapon->GetMunition());
    EXPECT_EQ(1, weapon->GetMultishoot());
}

TEST_F(ScWeaponTest, FiresOnlyWhenMoreThanTheIntervalHasPassed)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(1);
    // With infinite munition, only the timer decides whether a bullet leaves.
    weapon->SetInfiniteMunition(true);
    weapon->SetFireRate(0.1f);
    const struct
    {
        double time;
        size_t bullets;
    } cases[] = { { 5.0, 1 }, { 5.1, 0 }, { 5.11, 1 }, { 5.2, 0 }, { 5.3, 1 } };
    for (const auto& c : cases) {
        this->server->SetTime(c.time);
        weapon->Fire(matrix44(), Forward);
        EXPECT_EQ(c.bullets, this->Bullets().size()) << "at " << c.time;
    }
    // A clock that went back shoots again once the interval has passed.
    this->server->SetTime(1.0);
    weapon->Fire(matrix44(), Forward);
    EXPECT_TRUE(this->Bullets().empty());
    // This shot is expected even though the clock still stands before the last shot at 5.3.
    this->server->SetTime(1.2);
    weapon->Fire(matrix44(), Forward);
    EXPECT_EQ(1u, this->Bullets().size());
}

// An odd count sends its first bullet straight ahead. The remaining bullets alternate sides, each
// turned 0.07 further than the one before, so multishoot 4 gives 0.07, -0.14, 0.21 and -0.28.
TEST_F(ScWeaponTest, MultishootFansOutAtAlternatingAngles)
{
    const struct
    {
        int multishoot;
        std::vector<float> angles;
    } cases[] = {
        { 1, { 0.0f } },
        { 2, { 0.07f, -0.14f } },
        { 3, { 0.0f, 0.07f, -0.14f } },
        { 4, { 0.07f, -0.14f, 0.21f, -0.28f } },
        { 5, { 0.0f, 0.07f, -0.14f, 0.21f, -0.28f } },
    };
    Game::ScWeaponEntity* weapon = this->NewWeapon(1);
    weapon->SetInfiniteMunition(true);
    double t = 10.0;
    for (const auto& c : cases) {
        weapon->SetMultishoot(c.multishoot);
        // The reset and the one-second step per case let every case fire at once, whatever the
        // previous case did.
        weapon->ResetFireTimer();
        this->server->SetTime(t += 1.0);
        weapon->Fire(matrix44(), Forward);
        const std::vector<Game::ScBulletEntity*> bullets = this->Bullets();
        ASSERT_EQ(c.angles.size(), bullets.size()) << "multishoot " << c.multishoot;
        for (size_t i = 0; i < bullets.size(); i++) {
            // The direction turns by -a, so a positive angle lowers y.
            const vector3 d = bullets[i]->GetDirection();
            EXPECT_NEAR(-c.angles[i], std::atan2(d.y, -d.z), 1e-4f)
                << "multishoot " << c.multishoot << " bullet " << i;
        }
    }
}

// Upgrade kind 1 raises multishoot, 2 raises the fire rate and 3 raises the power. Each raise sets
// the other two back to the row's values, and reaching a cap is announced by a sound counted once.
TEST_F(ScWeaponTest, UpgradesRaiseOneValueAndResetTheOthers)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(3); // max multishoot 3, rate 0.3 (min 0.1), power 35 (+35, max 140)
    weapon->Upgrade(1);
    EXPECT_EQ(3, weapon->GetMultishoot()) << "2 is skipped";
    weapon->Upgrade(1);
    EXPECT_EQ(3, weapon->GetMultishoot());
    EXPECT_EQ(1, this->Count("MultishootMax"));

    weapon->Upgrade(2);
    // The rate halves with each raise, from 0.3 to 0.15.
    EXPECT_FLOAT_EQ(0.15f, weapon->GetFireRate());
    EXPECT_EQ(1, weapon->GetMultishoot()) << "a fire-rate raise resets multishoot";
    weapon->Upgrade(2);
    EXPECT_FLOAT_EQ(0.15f, weapon->GetFireRate()) << "0.075 is not above the minimum";
    EXPECT_EQ(1, this->Count("FireRateMax"));

    // Power climbs by the row's 35 per raise up to 140, four times the base, and the fourth raise
    // stays there.
    const int powers[] = { 70, 105, 140, 140 };
    for (int p : powers) {
        weapon->Upgrade(3);
        EXPECT_EQ(p, weapon->GetPower());
    }
    EXPECT_FLOAT_EQ(0.3f, weapon->GetFireRate()) << "a power raise resets the rate";
    EXPECT_EQ(1, this->Count("PowerMax"));

    weapon->Upgrade(1);
    EXPECT_EQ(35, weapon->GetPower()) << "a multishoot raise resets the power";
    weapon->Upgrade(7);
    EXPECT_EQ(3, weapon->GetMultishoot());

    // Hiding the weapon sets it back to its row: the power raised just before and the multishoot
    // both return.
    weapon->Upgrade(3);
    weapon->Hide();
    EXPECT_EQ(35, weapon->GetPower());
    EXPECT_EQ(1, weapon->GetMultishoot());

    // The cap comes from the row. Weapon 5 goes straight to its cap of 3, while weapon 1 with cap
    // 5 goes 1, 3, 4, 5, so only the step from 1 to 2 is skipped.
    Game::ScWeaponEntity* five = this->NewWeapon(5); // max 3
    const int fan[] = { 3, 3 };
    for (int m : fan) {
        five->Upgrade(1);
        EXPECT_EQ(m, five->GetMultishoot());
    }
    Game::ScWeaponEntity* one = this->NewWeapon(1); // max 5
    const int wide[] = { 3, 4, 5, 5 };
    for (int m : wide) {
        one->Upgrade(1);
        EXPECT_EQ(m, one->GetMultishoot());
    }
}

// Any value above 999 is held at 999, and Refill is expected to bring 700 up to that cap rather
// than back to the row's 400.
TEST_F(ScWeaponTest, MunitionIsCappedAndCounted)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(2); // starts with 400
    const struct
    {
        int set;
        int got;
    } cases[] = { { 5000, 999 }, { 1000, 999 }, { 999, 999 }, { 12, 12 }, { 0, 0 } };
    for (const auto& c : cases) {
        weapon->SetMunition(c.set);
        EXPECT_EQ(c.got, weapon->GetMunition()) << c.set;
    }
    weapon->SetMunition(700);
    weapon->Refill();
    EXPECT_EQ(999, weapon->GetMunition());

    weapon->SetMunition(2);
    this->server->SetTime(1.0);
    // FireOnce ignores the interval, so three calls at the same moment all leave bullets. Each
    // takes one round until the count rests at 0.
    weapon->FireOnce(matrix44(), Forward);
    EXPECT_EQ(1, weapon->GetMunition());
    weapon->FireOnce(matrix44(), Forward);
    weapon->FireOnce(matrix44(), Forward);
    EXPECT_EQ(0, weapon->GetMunition()) << "never below 0";
    EXPECT_EQ(3u, this->Bullets().size()) << "an empty weapon still fires when asked";

    // With infinite munition a shot leaves the count where it was set.
    weapon->SetInfiniteMunition(true);
    weapon->SetMunition(5);
    weapon->FireOnce(matrix44(), Forward);
    EXPECT_EQ(5, weapon->GetMunition());
}

// At a camera speed of 0.5 the bullet speed is expected to be 2.5. Power, target kind and bullet
// row pass from the weapon to the bullet unchanged.
TEST_F(ScWeaponTest, BulletsCarryTheWeaponsValuesAndTheCameraSpeed)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(3);
    this->server->SetCameraSpeed(0.5f);
    this->server->SetTime(2.0);
    weapon->FireOnce(matrix44(), Forward);
    const std::vector<Game::ScBulletEntity*> bullets = this->Bullets();
    ASSERT_EQ(1u, bullets.size());
    EXPECT_FLOAT_EQ(2.5f, bullets[0]->GetSpeed());
    EXPECT_EQ(35, bullets[0]->GetPower());
    EXPECT_EQ(kString("NPC"), bullets[0]->GetTargetKind());
    EXPECT_EQ(kString("db:Bullet:PlayerMGschwer"), bullets[0]->GetDbLocation());
    EXPECT_EQ(Game::ScBulletEntity::Plain, bullets[0]->GetBulletKind());
}

// The enemy weapon fires at every call 2 s apart, and its rate still reads 1.4 after five shots.
// Weapon 8 leaves no bullet from Fire or FireOnce.
TEST_F(ScWeaponTest, EnemyWeaponsKeepTheirIntervalAndNothingFiresNoBullets)
{
    Game::ScWeaponEntity* enemy = this->NewWeapon(6, "PC"); // "FireRateVari" equals "FireRate"
    double t = 0.0;
    for (int i = 0; i < 5; i++) {
        this->server->SetTime(t += 2.0);
        enemy->Fire(matrix44(), Forward);
    }
    EXPECT_FLOAT_EQ(1.4f, enemy->GetFireRate());
    EXPECT_EQ(5u, this->Bullets().size());

    Game::ScWeaponEntity* nothing = this->NewWeapon(8, "PC");
    EXPECT_EQ(kString("Nothing"), nothing->GetScreenName());
    this->server->SetTime(t += 20.0);
    nothing->Fire(matrix44(), Forward);
    nothing->FireOnce(matrix44(), Forward);
    EXPECT_TRUE(this->Bullets().empty());
}

// A single ballistic shot turns by 0.4 to one side or the other, so only the size of the angle is
// checked.
TEST_F(ScWeaponTest, BallisticShotsTurnOnceEach)
{
    Game::ScWeaponEntity* bomb = this->NewWeapon(4); // ballistic rotate 0.4
    ASSERT_TRUE(bomb->IsBallistic());
    this->server->SetTime(3.0);
    bomb->FireOnce(matrix44(), Forward);
    std::vector<Game::ScBulletEntity*> bullets = this->Bullets();
    ASSERT_EQ(1u, bullets.size());
    const vector3 d = bullets[0]->GetDirection();
    EXPECT_NEAR(0.4f, std::fabs(std::atan2(d.y, -d.z)), 1e-4f);

    // A fan: the middle turns by a random share, the sides by 0.4 - k x 0.1.
    bomb->SetMultishoot(3);
    bomb->ResetFireTimer();
    this->server->SetTime(9.0);
    bomb->Fire(matrix44(), Forward);
    bullets = this->Bullets();
    ASSERT_EQ(3u, bullets.size());
    // Bullet 0 turns by a random share and is not checked, while bullets 1 and 2 turn by 0.3 and
    // 0.2.
    EXPECT_NEAR(0.3f, std::fabs(std::atan2(bullets[1]->GetDirection().y, -bullets[1]->GetDirection().z)), 1e-4f);
    EXPECT_NEAR(0.2f, std::fabs(std::atan2(bullets[2]->GetDirection().y, -bullets[2]->GetDirection().z)), 1e-4f);
}

TEST_F(ScWeaponTest, BeamIsStoppedAndLeavesWithItsWeapon)
{
    Game::ScWeaponEntity* weapon = this->NewWeapon(1);
    // The weapon gets its row as its db location and joins the level before CreateBeam. The beam
    // is then expected in the level with its own Beam row.
    weapon->SetDbLocation(weapon->GetRowName());
    this->level->AddEntity(weapon);
    weapon->CreateBeam(At(0, 0, 0));
    Game::ScParticleEntity* beam = weapon->GetBeam();
    ASSERT_NE(nullptr, beam);
    EXPECT_TRUE(this->InLevel(beam));
    EXPECT_EQ(kString("db:Beam:Firebeam"), beam->GetDbLocation());
    weapon->StopFire();
    EXPECT_FALSE(beam->IsEmitting());

    // The test keeps its own reference so it can still ask the beam about its state after the
    // weapon leaves.
    const Ptr<Game::ScParticleEntity> hold(beam);
    // Removing the weapon is expected to drop its beam pointer and mark the beam for removal too.
    this->level->RemoveEntity(weapon);
    EXPECT_EQ(nullptr, weapon->GetBeam());
    EXPECT_TRUE(beam->IsMarkedForRemoval()) << "the beam goes with its weapon";
}
