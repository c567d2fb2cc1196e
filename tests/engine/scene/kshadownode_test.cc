// The script side of the shadow nodes: their commands and what they save.
#include "scenetestkit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

class kShadowNodeTest : public kSceneFixture
{
};

TEST_F(kShadowNodeTest, CommandsSaveInTheOrderTheyLoad)
{
    const struct
    {
        const char* cls;
        const char* script;
        const char* saved;
    } cases[] = {
        {"kshadownode", ".setmesh \"meshes:rock.kvx2\"; .setgroupindex 2",
         ".setmesh \"meshes:rock.kvx2\"\n.setgroupindex 2\n"},
        {"kshadowskinshapenode", ".setmesh \"meshes:hero.kvx2\"; .setskinanimator \"../anim\"",
         ".setmesh \"meshes:hero.kvx2\"\n.setskinanimator \"../anim\"\n"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("/usr/") + c.cls;
        Run(std::string("new ") + c.cls + " " + path + "; sel " + path + "; " + c.script + "; sel /");
        const std::string saved = SavedCmds(kernel->Lookup(path.c_str()));
        // The transform node's commands come first.
        EXPECT_NE(std::string::npos, saved.find(c.saved)) << saved;
        EXPECT_EQ(saved.size(), saved.find(c.saved) + std::string(c.saved).size()) << saved;

        // Replayed on a fresh node, the commands save the same again.
        const std::string copy = path + "2";
        Run(std::string("new ") + c.cls + " " + copy);
        std::istringstream lines(saved);
        std::string line;
        while (std::getline(lines, line)) {
            Run(copy + line);
        }
        EXPECT_EQ(saved, SavedCmds(kernel->Lookup(copy.c_str()))) << c.cls;
    }
    EXPECT_EQ("meshes:rock.kvx2", Run("/usr/kshadownode.getmesh"));
    // The prototype takes an argument it does not use.
    EXPECT_EQ("2", Run("/usr/kshadownode.getgroupindex 7"));
    EXPECT_EQ("../anim", Run("/usr/kshadowskinshapenode.getskinanimator"));
}
