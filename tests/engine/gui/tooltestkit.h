#ifndef K_TOOLTESTKIT_H
#define K_TOOLTESTKIT_H
//------------------------------------------------------------------------------
/**
    The tool windows' fixture: the widget fixture with the dock's brushes,
    a variable server and helpers to open windows and read text views; and
    one whose scene holds a skinned character.
*/
#include "guitestkit.h"
#include "anim2/kanim2classes.h"
#include "common/ktesttempdir.h"
#include "content/kobjectscript.h"
#include "content/kwalkerwriter.h"
#include "gui/kguitextview.h"
#include "kernel/kclassmodule.h"
#include "scene/ksceneclasses.h"
#include "scene/kskinanimator.h"
#include "tools/knodelist.h"
#include "variable/kvariableclasses.h"
#include "variable/kvariableserver.h"

#include <memory>
#include <string>
#include <vector>

class kGuiToolFixture : public kGuiWidgetFixture
{
protected:
    kGuiToolFixture()
    {
        kAddModules(kernel.Get(), kVariableClasses);
        this->vars = static_cast<kVariableServer*>(kernel->New("kvariableserver",
                                                               "/sys/servers/variable"));
        Run("set s /sys/share/rsrc/skins/test\n"
            "foreach b {console texbrowser gfxbrowser contrwindow dbgwindow syswindow disp "
            "hidegui quit} {\n"
            "  foreach x {n p h} { $s.addbrush ${b}_$x skin 0 0 32.5 32.5 1 1 1 1 }\n"
            "}\n"
            "$s.addbrush pink skin 200 200 8 8 1 1 1 1\n");
    }

    template<class TYPE>
    TYPE* Open(const char* className)
    {
        TYPE* w = static_cast<TYPE*>(gui->NewWindow(className, true));
        EXPECT_NE(nullptr, w) << className;
        return w;
    }

    static std::vector<std::string> Lines(const kGuiTextView* view)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < view->GetNumLines(); i++) {
            lines.push_back(view->GetLine(i));
        }
        return lines;
    }

    kVariableServer* vars = nullptr;
};

/// The graphics browser's scene holding a skinned character, loaded from
/// its object file through the node list, with the default scene link.
class kGuiCharacterTest : public kGuiToolFixture
{
protected:
    kGuiCharacterTest()
    {
        kAddModules(kernel.Get(), kSceneClasses);
        kAddModules(kernel.Get(), kAnim2Classes);
        kernel->New("kanimationserver", "/sys/servers/anim");
        list.reset(new kNodeList);
        list->Clear();
        list->AddDefaultEntry();
    }
    ~kGuiCharacterTest() override
    {
        list.reset();
    }

    /// Loads a walker whose state "idle" is weighted by "one" and "wave"
    /// by "chnWave"; the skin animator it holds.
    kSkinAnimator* LoadWalker()
    {
        kWalkerWriter walker;
        walker.states = { { "idle" }, { "wave" } };
        kObjectNode root("ktransformnode");
        kObjectNode* animator = nullptr;
        EXPECT_TRUE(walker.Write(dir / "walker", root, &animator));
        animator->Cmd("setclip").I(1).I(0).S("chnWave");
        dir.Write("walker.k2", kObjectScript(root, "walker"));
        EXPECT_TRUE(list->LoadObject((dir / "walker.k2").c_str())) << kernel.log.GetText();
        return static_cast<kSkinAnimator*>(kernel->Lookup("/usr/scene/walker.1/walker/skinanimator"));
    }

    kTestTempDir dir;
    std::unique_ptr<kNodeList> list;
};

#endif
