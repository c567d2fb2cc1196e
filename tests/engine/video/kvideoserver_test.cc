/*
 * Tests the base kVideoServer on its own in a plain kernel fixture: its open and playing flags,
 * and the assertion that fires, naming the flag, when calls come in the wrong order.
 */
#include "video/kvideoclasses.h"
#include "video/kvideoserver.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

class kVideoServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kAddModules(kernel.Get(), kVideoClasses);
        server = static_cast<kVideoServer*>(kernel->New("kvideoserver", "/sys/servers/video"));
    }
    void TearDown() override
    {
        // Balances the kernel->New in SetUp.
        server->Release();
    }

    kVideoServer* server = nullptr;
};

using kVideoServerDeathTest = kVideoServerTest;

} // namespace

TEST_F(kVideoServerTest, KeepsTheOpenAndPlayingStates)
{
    EXPECT_EQ(server, kVideoServer::Instance());
    EXPECT_FALSE(server->GetEnableScaling());
    ASSERT_TRUE(server->Open());
    // Succeeds for a file that was never written, so only the state flags are tested.
    ASSERT_TRUE(server->PlayFile("any.avi"));
    EXPECT_TRUE(server->IsPlaying());
    server->Trigger();
    server->Stop();
    EXPECT_FALSE(server->IsPlaying());
    server->Close();
    EXPECT_FALSE(server->IsOpen());
}

TEST_F(kVideoServerDeathTest, StateOrderIsAsserted)
{
    EXPECT_DEATH(server->Trigger(), "isOpen");
    ASSERT_TRUE(server->Open());
    // A second Open while open asserts, as does a second PlayFile while playing.
    EXPECT_DEATH(server->Open(), "!this->isOpen");
    ASSERT_TRUE(server->PlayFile("any.avi"));
    EXPECT_DEATH(server->PlayFile("other.avi"), "!this->isPlaying");
    server->Stop();
    server->Close();
}
