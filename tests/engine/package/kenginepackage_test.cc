/*
 * Checks the engine and GUI class orders, which are null-terminated arrays of class names. Each
 * must hold a fixed count of distinct names with known first and last entries. Adding the packages
 * to a kernel registers the classes that exist, and each class found must have a superclass. The
 * GUI cases also check chosen parent links and proper names.
 */
#include "package/kenginepackage.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

TEST(kEnginePackage, OrderHoldsSixtyFourDistinctClasses)
{
    int num = 0;
    // The loop stops at the null entry, so num ends as the count; the inner loop compares each
    // name with every earlier one, which is quadratic but short.
    for (; kEngineClassOrder[num]; num++) {
        for (int j = 0; j < num; j++) {
            EXPECT_STRNE(kEngineClassOrder[j], kEngineClassOrder[num]);
        }
    }
    EXPECT_EQ(64, num);
    EXPECT_STREQ("kbinscriptserver", kEngineClassOrder[0]);
    EXPECT_STREQ("klocaleserver", kEngineClassOrder[63]);
}

TEST_F(kKernelFixture, EnginePackageRegistersWhatExists)
{
    kernel->AddPackage(kEnginePackage);
    // The script module is one of those that exist.
    ASSERT_NE(nullptr, kernel->FindClass("ktclserver"));
    EXPECT_EQ(kernel->FindClass("kscriptserver"), kernel->FindClass("ktclserver")->GetSuperClass());
    for (int i = 0; kEngineClassOrder[i]; i++) {
        kClass* cl = kernel->FindClass(kEngineClassOrder[i]);
        // Classes of the order that the kernel did not register come back null and are skipped.
        if (cl) {
            EXPECT_NE(nullptr, cl->GetSuperClass()) << kEngineClassOrder[i];
        }
    }
}

TEST(kGuiPackage, OrderHoldsFiftyOneDistinctClasses)
{
    int num = 0;
    for (; kGuiClassOrder[num]; num++) {
        for (int j = 0; j < num; j++) {
            EXPECT_STRNE(kGuiClassOrder[j], kGuiClassOrder[num]);
        }
    }
    EXPECT_EQ(51, num);
    EXPECT_STREQ("kguiwidget", kGuiClassOrder[0]);
    EXPECT_STREQ("kguislideshow", kGuiClassOrder[50]);
}

TEST_F(kKernelFixture, GuiPackageRegistersItsClassesUnderTheirParents)
{
    // Both packages are added, the engine's first, before the GUI classes are looked up.
    kernel->AddPackage(kEnginePackage);
    kernel->AddPackage(kGuiPackage);
    struct Case
    {
        const char* name;
        const char* parent;
        const char* properName;
    };
    const Case cases[] = {
        { "kguiwidget", "kroot", "kGuiWidget" },
        { "kguiformlayout", "kguiwidget", "kGuiFormLayout" },
        { "kguibutton", "kguiwidget", "kGuiButton" },
        { "kguilabel", "kguiwidget", "kGuiLabel" },
        { "kguitextlabel", "kguilabel", "kGuiTextLabel" },
        { "kguitextbutton", "kguitextlabel", "kGuiTextButton" },
        { "kguiwindow", "kguiwidget", "kGuiWindow" },
        { "kguiclientwindow", "kguiwindow", "kGuiClientWindow" },
        { "kguiskin", "kroot", "kGuiSkin" },
        { "kguiserver", "kroot", "kGuiServer" },
    };
    for (const Case& c : cases) {
        kClass* cl = kernel->FindClass(c.name);
        ASSERT_NE(nullptr, cl) << c.name;
        EXPECT_STREQ(c.parent, cl->GetSuperClass()->GetName()) << c.name;
        EXPECT_STREQ(c.properName, cl->GetProperName()) << c.name;
    }
}
