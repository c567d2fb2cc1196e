/*
 * Tests the node list, which turns loaded object files into numbered entries under /usr/scene,
 * each with its own render context and variables. It also checks that Clear tears the entries
 * down. kContextCountingNode counts the render-context created and destroyed calls it gets,
 * through pointers to ints owned by the test.
 */
#include "scenetestkit.h"
#include "kernel/kkernelserver.h"
#include "scene/kshapenode.h"
#include "tools/knodelist.h"
#include "variable/kvariableserver.h"

namespace
{

class kNodeListTest : public kSceneFixture
{
};

/// Counts the render contexts it is told about.
class kContextCountingNode : public kTransformNode
{
public:
    // Both counter pointers start null, so they must be set before the node is told of any
    // context.
    void RenderContextCreated(kRenderContext* rc) override
    {
        (*created)++;
        kTransformNode::RenderContextCreated(rc);
    }
    void RenderContextDestroyed(kRenderContext* rc) override
    {
        (*destroyed)++;
        kTransformNode::RenderContextDestroyed(rc);
    }
    int* created = nullptr;
    int* destroyed = nullptr;
};

} // namespace

TEST_F(kNodeListTest, LoadedFilesBecomeNumberedEntriesWithTheirVariables)
{
    Run("new ktransformnode /usr/model; /usr/model.setposition 1 2 3");
    kRoot* model = kernel->Lookup("/usr/model");
    ASSERT_TRUE(model->SaveAs((dir / "model.k2").c_str()));
    model->Release();

    kNodeList list;
    // Clear first gives an empty list; /usr/scene exists afterwards, ready for entries.
    list.Clear();
    ASSERT_NE(nullptr, kernel->Lookup("/usr/scene"));
    list.AddDefaultEntry();
    EXPECT_TRUE(list.LoadObject((dir / "model.k2").c_str()));
    // Loading the same file twice gives entries model.1 and model.2 after the default entry at 0.
    // The loaded tree sits inside its entry node, and the working object is back at the root.
    EXPECT_TRUE(list.LoadObject((dir / "model.k2").c_str()));
    ASSERT_EQ(3, list.GetCount());
    EXPECT_STREQ("/usr/scene/default", list.GetEntryNode(0)->GetFullName().Get());
    EXPECT_STREQ("/usr/scene/model.1", list.GetEntryNode(1)->GetFullName().Get());
    EXPECT_STREQ("/usr/scene/model.2", list.GetEntryNode(2)->GetFullName().Get());
    EXPECT_NE(nullptr, kernel->Lookup("/usr/scene/model.2/model"));
    EXPECT_EQ(kernel->Lookup("/"), kernel->GetCwd());

    kVariableServer* vs = kVariableServer::Instance();
    kRenderContext* rc = list.GetRenderContext(1);
    EXPECT_EQ(list.GetEntryNode(1), rc->GetRootNode());
    // Each entry's context holds three variables: time 0.5, one 1.0 and wind (1, 0, 0, 0.5).
    ASSERT_EQ(3, rc->GetVariableContext().GetNumVariables());
    EXPECT_EQ(0.5f, rc->GetVariable(vs->GetVariableHandleByName("time"))->GetFloat());
    EXPECT_EQ(1.0f, rc->GetVariable(vs->GetVariableHandleByName("one"))->GetFloat());
    EXPECT_TRUE(rc->GetVariable(vs->GetVariableHandleByName("wind"))
                    ->GetFloat4()
                    .IsEqual(vector4(1.0f, 0.0f, 0.0f, 0.5f), 0.0f));
    // A constructed list is the one Instance returns.
    EXPECT_EQ(&list, kNodeList::Instance());

    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    // Clear removes every entry, including the default node.
    EXPECT_EQ(nullptr, kernel->Lookup("/usr/scene/default"));
}

TEST_F(kNodeListTest, ClearTellsEveryEntryItsContextIsGone)
{
    int created = 0;
    int destroyed = 0;
    kNodeList list;
    list.Clear();
    list.AddEntry("x");
    auto* child = kNew(kContextCountingNode);
    child->created = &created;
    child->destroyed = &destroyed;
    // Made with kNew rather than by script, so class and name are set by hand before it joins the
    // entry.
    child->SetClass(kernel->FindClass("ktransformnode"));
    child->SetName("child");
    list.GetEntryNode(0)->AddTail(child);
    // The child joined after its entry's context existed, so Clear reports one destroyed context
    // and no created one.
    list.Clear();
    EXPECT_EQ(0, created);
    EXPECT_EQ(1, destroyed);
}
