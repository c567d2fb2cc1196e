/*
 * Tests a database entity bound by location to a row of the sample database. Its own attributes
 * are looked up before the row's values, and activation and destruction are guarded by assertions.
 */
#include "db/entity.h"
#include "dbfixture.h"

#include <gtest/gtest.h>

namespace
{

using DbEntityTest = DbFixture;

TEST_F(DbEntityTest, OwnAttributesComeBeforeTheRow)
{
    WriteSampleDb();
    Ptr<Db::Entity> entity = kNew(Db::Entity);
    entity->SetLocation("db:NPC:Luftmine");
    entity->Activate();
    EXPECT_TRUE(entity->IsActive());

    kVariant health;
    health.SetInt(99);
    // Both Health values are kept as own attributes, three in all with anim. Lookups return the
    // first one added, 99, ahead of the row's 10.
    entity->AddAttr("Health", health);
    health.SetInt(5);
    entity->AddAttr("Health", health);
    kVariant anim;
    anim.SetString("idle");
    entity->AddAttr("anim", anim);

    EXPECT_EQ(99, entity->GetAttr("Health").GetInt());
    EXPECT_FLOAT_EQ(2.5f, entity->GetAttr("Speed").GetFloat());
    EXPECT_STREQ("idle", entity->GetAttr("anim").GetString());
    EXPECT_TRUE(entity->HasAttr("anim"));
    EXPECT_TRUE(entity->HasAttr("Speed"));
    EXPECT_FALSE(entity->HasAttr("Armour"));
    // Speed comes from the row, not from the entity's own attributes.
    EXPECT_EQ(nullptr, entity->FindOwnAttr("Speed"));
    EXPECT_EQ(3, entity->GetNumOwnAttrs());

    entity->Deactivate();
    EXPECT_FALSE(entity->IsActive());
}

using DbEntityDeathTest = DbEntityTest;

TEST_F(DbEntityDeathTest, ActivatingAnInvalidEntryIsFatal)
{
    WriteSampleDb();
    Ptr<Db::Entity> entity = kNew(Db::Entity);
    entity->SetLocation("db:NPC:luftmine");
    // Ids match case-sensitively, so lowercase luftmine is not an entry.
    EXPECT_DEATH(entity->Activate(), "Db::Entity: Invalid database entry 'db:NPC:luftmine'!");
}

TEST_F(DbEntityDeathTest, DestroyingAnActiveEntityIsFatal)
{
    WriteSampleDb();
    // The entity goes out of scope while still active, which is expected to fail the isActive
    // assertion.
    EXPECT_DEATH(
        {
            Ptr<Db::Entity> entity = kNew(Db::Entity);
            entity->SetLocation("db:NPC:Luftmine");
            entity->Activate();
        },
        "!this->isActive");
}

} // namespace
