/*
 * Checks class module registration: the kernel's built-in class list, and kAddModulesInOrder. That
 * function takes null-terminated lists of modules and registers them in the sequence given by a
 * null-terminated list of class names. Names in the order that have no module are skipped, and a
 * module whose name the order lacks is fatal.
 */
#include "kernel/kclassmodule.h"
#include "kernel/kkernelpackage.h"
#include "kernel/kkernelserver.h"

#include "common/ktestkernel.h"
#include "ktestclasses.h"

#include <gtest/gtest.h>


TEST(kClassModule, KernelListHoldsTheKernelPackageInOrder)
{
    const char* expected[] = { "kroot", "ktimeserver", "kpersistserver", "kfileserver2",
                               "kfilenode", "kscriptserver", "kenv", "kremoteserver" };
    int i = 0;
    // The list ends at a null entry; the assert keeps a missing terminator from running past
    // expected.
    for (; kKernelClasses[i]; i++) {
        ASSERT_LT(i, 8);
        EXPECT_STREQ(expected[i], kKernelClasses[i]->name);
    }
    EXPECT_EQ(8, i);
}

TEST_F(kKernelFixture, ModulesAreRegisteredInTheGivenOrder)
{
    // The lists hold children before parents; the order puts parents first.
    const kClassModule* const leafList[] = { &kTestLeaf::Module, nullptr };
    const kClassModule* const baseList[] = { &kTestDerived::Module, &kTestBase::Module, nullptr };
    const kClassModule* const* const lists[] = { leafList, baseList, nullptr };
    const char* const order[] = { "ktestbase", "knotyetwritten", "ktestderived", "ktestleaf", nullptr };
    // In this order ktestderived finds ktestbase as its superclass, and ktestleaf finds
    // ktestderived.
    kAddModulesInOrder(kernel.Get(), order, lists);
    kClass* base = kernel->FindClass("ktestbase");
    kClass* derived = kernel->FindClass("ktestderived");
    kClass* leaf = kernel->FindClass("ktestleaf");
    ASSERT_TRUE(base && derived && leaf);
    EXPECT_EQ(derived, leaf->GetSuperClass());
    EXPECT_EQ(base, derived->GetSuperClass());
    // A name in the order without a module registers nothing.
    EXPECT_EQ(nullptr, kernel->FindClass("knotyetwritten"));
}

TEST_F(kKernelFixture, ModuleMissingFromTheOrderIsAnError)
{
    const kClassModule* const list[] = { &kTestBase::Module, nullptr };
    const kClassModule* const* const lists[] = { list, nullptr };
    const char* const order[] = { "kother", nullptr };
    // The death message names the module the order left out.
    EXPECT_DEATH(kAddModulesInOrder(kernel.Get(), order, lists), "ktestbase");
}
