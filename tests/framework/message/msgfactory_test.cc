/*
 * Checks the factory's built-in registration table, the per-id pools it builds, and how a pool
 * turns signature letters into arguments. The fixture creates a fresh factory for each test and
 * releases it in TearDown, so every message a test holds must be dropped before then. Each
 * registered id is checked for its pool size and for a message whose argument count, types and
 * initial values follow its signature. Death tests cover bad registrations, ids outside the table,
 * unregistered ids, and argument access with the wrong type or index.
 */
#include "foundation/ptr.h"
#include "common/ktestlogcapture.h"
#include "message/msg.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/msgpool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Message::Msg;
using Message::MsgFactory;
using Message::MsgPool;

namespace
{

class MsgFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { this->factory.Create(); }
    // Releasing the factory tears down its pools, which is fatal while a message is still held;
    // each test's locals are destroyed before this runs.
    void TearDown() override { this->factory = 0; }

    kTestLogCapture log;
    Ptr<MsgFactory> factory;
};

} // namespace

namespace
{

/// Checks every argument against its letter through the typed getter, which
/// asserts the slot's type, and against the letter's initial value.
void ExpectInitialArgs(Msg* msg, const std::string& signature)
{
    // An ASSERT inside a void helper only returns from the helper, so a count mismatch skips the
    // per-letter reads instead of reading past the last argument.
    ASSERT_EQ(int(signature.size()), msg->GetNumArgs()) << "id " << msg->GetId();
    for (int i = 0; i < int(signature.size()); i++) {
        switch (signature[i]) {
            case 'b': EXPECT_FALSE(msg->GetBool(i)); break;
            case 'f': EXPECT_EQ(0.0f, msg->GetFloat(i)); break;
            case 'i': EXPECT_EQ(0, msg->GetInt(i)); break;
            // Zero tolerance makes this an exact match with a default-constructed matrix.
            case 'm': EXPECT_TRUE(msg->GetMatrix(i).IsEqual(matrix44(), 0.0f)); break;
            case 'o': EXPECT_EQ(nullptr, msg->GetObject(i)); break;
            case 's': EXPECT_EQ(nullptr, msg->GetString(i)); break;
            // A letter outside bfimos fails the test rather than being ignored.
            default: FAIL() << "letter " << signature[i];
        }
    }
}

} // namespace

TEST_F(MsgFactoryTest, RegistersThePoolsOfTheIdTable)
{
    struct Entry
    {
        std::string signature;
        int poolSize;
    };
    std::map<int, Entry> expected;
    // Signatures for ids 0 through 32 in order; an empty string means the message has no
    // arguments.
    const char* input[33] = {
        "f", "f", "f", "f", "", "", "", "", "f", "f", "f", "f", "", "", "", "",
        "", "s", "", "", "ff", "", "", "", "", "", "", "", "", "i", "", "", "",
    };
    for (int id = 0; id <= 32; id++) {
        expected[id] = { input[id], 128 };
    }
    // These are ids 64 to 74, so motion[i] belongs to id 64 + i; for example, motion[1] gives id
    // 65 four floats.
    const char* motion[11] = { "", "ffff", "ff", "f", "fff", "ff", "ff", "ff", "s", "", "i" };
    for (int i = 0; i < 11; i++) {
        expected[64 + i] = { motion[i], 128 };
    }
    expected[80] = { "ff", 128 };
    expected[81] = { "f", 128 };
    expected[82] = { "", 128 };
    expected[83] = { "", 128 };
    expected[96] = { "sfffffffi", 512 };
    expected[112] = { "iifff", 512 };
    expected[128] = { "i", 64 };
    expected[144] = { "sb", 256 };
    expected[145] = { "s", 256 };
    expected[146] = { "ss", 64 };
    expected[147] = { "s", 64 };
    expected[176] = { "sm", 128 };
    expected[184] = { "", 128 };
    expected[185] = { "s", 128 };
    expected[186] = { "s", 128 };
    // Guards the table itself: 33 + 11 + 4 + 1 + 1 + 1 + 4 + 1 + 3 = 59 ids.
    ASSERT_EQ(59u, expected.size());

    int total = 0;
    // Every id is visited, so an id missing from expected must have an empty pool rather than
    // simply being skipped.
    for (int id = 0; id < MsgFactory::NumMsgIds; id++) {
        const MsgPool& pool = this->factory->GetPool(id);
        EXPECT_EQ(id, pool.GetId());
        const auto it = expected.find(id);
        if (it == expected.end()) {
            EXPECT_EQ(0, pool.GetPoolSize()) << "id " << id;
            continue;
        }
        EXPECT_EQ(it->second.poolSize, pool.GetPoolSize()) << "id " << id;
        total += pool.GetPoolSize();
        // Create hands out a message at count zero; the Ptr holds it for the checks and returns it
        // to its pool at the end of the iteration, so one free slot per id is enough.
        Ptr<Msg> msg(this->factory->Create(id));
        EXPECT_EQ(id, msg->GetId());
        ExpectInitialArgs(msg, it->second.signature);
    }
    // 33*128 + 11*128 + 4*128 + 2*512 + (64+256+256+64+64) + 128 + 3*128 = 4224 + 1408 + 512 +
    // 1024 + 704 + 128 + 384 = 8384.
    EXPECT_EQ(8384, total);
}

//------------------------------------------------------------------------------
TEST(MsgPool, SignatureLettersGiveTheirInitialValues)
{
    kTestLogCapture log;
    MsgPool pool;
    // Id 7 gets one argument of each letter and room for two messages, so the test can hold two at
    // once.
    pool.Init(7, "bfimos", 2);
    Ptr<Msg> msg(pool.Alloc());
    EXPECT_EQ(7, msg->GetId());
    ASSERT_EQ(6, msg->GetNumArgs());
    EXPECT_FALSE(msg->GetBool(0));
    EXPECT_EQ(0.0f, msg->GetFloat(1));
    EXPECT_EQ(0, msg->GetInt(2));
    EXPECT_TRUE(msg->GetMatrix(3).IsEqual(matrix44(), 0.0f));
    EXPECT_EQ(nullptr, msg->GetObject(4));
    EXPECT_EQ(nullptr, msg->GetString(5));

    // Values are set in place and are not reset by the pool.
    matrix44 m;
    m.m[3][0] = 5.0f;
    msg->SetBool(0, true);
    msg->SetFloat(1, 1.5f);
    msg->SetInt(2, -3);
    msg->SetMatrix(3, m);
    msg->SetString(5, "bang");
    Msg* raw = msg.get();
    // Dropping the only reference returns the message to the pool without clearing its arguments.
    msg = 0;
    msg = pool.Alloc();
    // The released message is the next one handed out, so the values set above read back
    // unchanged.
    ASSERT_EQ(raw, msg.get());
    EXPECT_TRUE(msg->GetBool(0));
    EXPECT_EQ(1.5f, msg->GetFloat(1));
    EXPECT_EQ(-3, msg->GetInt(2));
    EXPECT_EQ(5.0f, msg->GetMatrix(3).m[3][0]);
    EXPECT_STREQ("bang", msg->GetString(5));

    // Every message gets its own copy of the prototype arguments.
    Ptr<Msg> other(pool.Alloc());
    EXPECT_FALSE(other->GetBool(0));
    EXPECT_EQ(nullptr, other->GetString(5));
}

TEST(MsgPool, EmptySignatureGivesNoArguments)
{
    kTestLogCapture log;
    MsgPool pool;
    pool.Init(4, "", 1);
    Ptr<Msg> msg(pool.Alloc());
    EXPECT_EQ(0, msg->GetNumArgs());
}

//------------------------------------------------------------------------------
using MsgFactoryDeathTest = MsgFactoryTest;

TEST_F(MsgFactoryDeathTest, BadRegistrationsAreFatal)
{
    // The death messages are matched as regexes, hence the escaped parentheses; 192 lies above the
    // id range and -1 below it.
    EXPECT_DEATH(this->factory->Register(192, "f", 1), "\\(id >= 0\\) && \\(id < NumMsgIds\\)");
    EXPECT_DEATH(this->factory->Register(-1, "f", 1), "\\(id >= 0\\) && \\(id < NumMsgIds\\)");
    // Id 0 already got its pool when the factory was created, so registering it again trips the
    // one-pool-per-id check.
    EXPECT_DEATH(this->factory->Register(0, "f", 128), "0 == this->msgPool");
    // 'x' is not a signature letter; the 'f' before it is accepted.
    EXPECT_DEATH(this->factory->Register(50, "fx", 4), "MsgFactory::Init\\(\\): Illegal arg type 'x'");
    EXPECT_DEATH(this->factory->Register(50, nullptr, 4), "args");
    EXPECT_DEATH(this->factory->Register(50, "f", 0), "poolSize > 0");
    EXPECT_DEATH(this->factory->Create(192), "\\(id >= 0\\) && \\(id < NumMsgIds\\)");
}

TEST_F(MsgFactoryDeathTest, UnregisteredIdIsPoolExhaustion)
{
    // Id 50 was never registered, so its pool has size zero and Create dies with the exhaustion
    // message.
    EXPECT_DEATH(this->factory->Create(50), "MsgPool: pool exhausted, msg type '50'");
}

TEST_F(MsgFactoryDeathTest, WrongArgumentTypeIsFatal)
{
    // MoveForward is id 0, whose signature "f" gives it a single float argument.
    Ptr<Msg> msg(this->factory->Create(Message::MoveForward));
    // Slot 0 is a float, so reading it as an int or writing a string to it asserts on the slot
    // type.
    EXPECT_DEATH(msg->GetInt(0), "Int == this->type");
    EXPECT_DEATH(msg->SetString(0, "x"), "String == this->type");
    // With only one argument, index 1 is past the end.
    EXPECT_DEATH(msg->GetFloat(1), "index < this->numElements");
}
