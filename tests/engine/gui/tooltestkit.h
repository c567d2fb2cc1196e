#ifndef K_TOOLTESTKIT_H
#define K_TOOLTESTKIT_H
//------------------------------------------------------------------------------
/**
    The tool windows' fixture: the widget fixture with the dock's brushes,
    a variable server and helpers to open windows and read text views.
*/
#include "guitestkit.h"
#include "gui/kguitextview.h"
#include "kernel/kclassmodule.h"
#include "variable/kvariableclasses.h"
#include "variable/kvariableserver.h"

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

#endif
