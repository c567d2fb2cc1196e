#include "tooltestkit.h"
#include "gui/kguiadjustdisplaywindow.h"
#include "gui/kguicheckbuttongroup2.h"
#include "gui/kguicolorslidergroup.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiscenecontrolwindow.h"
#include "gui/kguiscenelink.h"
#include "gui/kguisettingsform.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "misc/kprefserver.h"
#include "variable/kvariablecontext.h"

#include <cmath>
#include <map>

namespace
{

// Angles in this file are radians; the window's sliders show degrees, so Pi / 6 reads as 30.
const float Pi = 3.14159265f;

/// Rotations and shader vectors kept per object.
class FakeSceneLink : public kGuiSceneLink
{
public:
    // operator[] inserts a default vector3 for a node never set, so this answers true for any
    // node, even one it has not seen.
    bool GetEulerRotation(kRoot* node, vector3& out) override
    {
        out = rotations[node];
        return true;
    }
    void SetEulerRotation(kRoot* node, const vector3& angles) override
    {
        rotations[node] = angles;
    }
    // Returns false for a parameter never set, which lets the window tell a missing value from a
    // set one.
    bool GetShaderVector(kRoot* /*node*/, int param, vector4& out) override
    {
        if (!vectors.count(param)) {
            return false;
        }
        out = vectors[param];
        return true;
    }
    // The node is ignored, so every node shares one vector per parameter.
    void SetShaderVector(kRoot* /*node*/, int param, const vector4& v) override
    {
        vectors[param] = v;
    }
    std::map<kRoot*, vector3> rotations;
    std::map<int, vector4> vectors;
};

class kGuiSceneControlTest : public kGuiToolFixture
{
protected:
    // The link is installed before any window opens, because the window reads through it when it
    // is built. The kroot under stdlight gives the test a stdlight path to look up as the
    // transform whose rotation is edited.
    kGuiSceneControlTest()
    {
        kGuiSceneLink::Install(&link);
        kernel->New("kroot", "/usr/scene/default/stdlight/l");
    }
    // Uninstalls before the member link is destroyed, so the global never points at a dead object.
    ~kGuiSceneControlTest() override
    {
        kGuiSceneLink::Install(nullptr);
    }

    FakeSceneLink link;
};

// Looks the name up in the window's form layout and casts without checking the type; gives null
// when no child has that name.
template<class TYPE>
TYPE* Child(kGuiClientWindow* w, const char* name)
{
    return static_cast<TYPE*>(w->GetFormLayout()->Find(name));
}

} // namespace

TEST_F(kGuiSceneControlTest, WithoutACharacterFiveLightRowsEditTheLight)
{
    link.vectors[kGuiSceneControlWindow::DiffuseParam] = vector4(0.5f, 0.25f, 0, 1);
    kRoot* transform = kernel->Lookup("/usr/scene/default/stdlight");
    // x = Pi / 6 appears on the vertical slider as 30 and y = Pi / 2 on the horizontal one as 90,
    // as checked below.
    link.rotations[transform] = vector3(Pi / 6, Pi / 2, 0);
    kGuiSceneControlWindow* w = Open<kGuiSceneControlWindow>("kguiscenecontrolwindow");
    EXPECT_STREQ("Scene Control", w->GetTitle());
    EXPECT_FALSE(w->IsCharacterMode());
    // Without a character the window is 0.3 tall; in character mode below it is 0.5.
    ExpectRectNear(rectangle(0, 0, 0.4f, 0.3f), w->GetRect(), "scene control");
    for (const char* name : { "LightHori", "LightVert", "Diffuse", "Specular", "Ambient" }) {
        EXPECT_NE(nullptr, Child<kGuiWidget>(w, name)) << name;
    }
    EXPECT_EQ(nullptr, Child<kGuiWidget>(w, "AnimStates"));
    kGuiHoriSliderGroup* hori = Child<kGuiHoriSliderGroup>(w, "LightHori");
    kGuiHoriSliderGroup* vert = Child<kGuiHoriSliderGroup>(w, "LightVert");
    EXPECT_NEAR(90.0f, hori->GetValue(), 1e-3f);
    EXPECT_NEAR(30.0f, vert->GetValue(), 1e-3f);
    EXPECT_TRUE(vector4(0.5f, 0.25f, 0, 1).IsEqual(
        Child<kGuiColorSliderGroup>(w, "Diffuse")->GetColor(), 1e-5f));

    // Setting 45 degrees with no event posted: the next Frame() pushes x = Pi / 4 and leaves y at
    // Pi / 2 and z at 0.
    vert->SetValue(45.0f);
    Frame();
    const vector3 angles = link.rotations[transform];
    EXPECT_NEAR(Pi / 4, angles.x, 1e-4f);
    EXPECT_NEAR(Pi / 2, angles.y, 1e-4f);
    EXPECT_EQ(0.0f, angles.z);

    Child<kGuiColorSliderGroup>(w, "Ambient")->SetColor(vector4(0.1f, 0.2f, 0.3f, 1));
    // A colour row writes its shader vector only when its SliderChanged event arrives.
    gui->PutEvent(kGuiEvent(Child<kGuiWidget>(w, "Ambient"), kGuiEvent::SliderChanged));
    EXPECT_TRUE(vector4(0.1f, 0.2f, 0.3f, 1).IsEqual(
        link.vectors[kGuiSceneControlWindow::AmbientParam], 1e-5f));
}

TEST_F(kGuiCharacterTest, ACharacterGetsItsStatesAndWeightSliders)
{
    kSkinAnimator* animator = LoadWalker();
    ASSERT_NE(nullptr, animator);
    kGuiSceneControlWindow* w = Open<kGuiSceneControlWindow>("kguiscenecontrolwindow");
    EXPECT_TRUE(w->IsCharacterMode());
    ExpectRectNear(rectangle(0, 0, 0.4f, 0.5f), w->GetRect(), "character mode");
    Frame();
    kGuiTextView* states = Child<kGuiTextView>(w, "AnimStates");
    ASSERT_NE(nullptr, states);
    // States are listed in the animator's order, one per line.
    EXPECT_EQ((std::vector<std::string>{ "idle", "wave" }), Lines(states));
    // The first state is selected from the start.
    ASSERT_EQ(1, w->GetNumWeightSliders());
    EXPECT_STREQ("one", w->GetWeightSlider(0)->GetName());
    EXPECT_STREQ("1.00", w->GetWeightSlider(0)->GetRightText());

    // Selecting index 1 writes chnCharState = 1 and rebuilds the weight sliders for that state,
    // here the single chnWave.
    states->SetSelectionIndex(1);
    gui->PutEvent(kGuiEvent(states, kGuiEvent::SelectionChanged));
    EXPECT_EQ(1, vars->GetIntVariable(vars->GetVariableHandleByName("chnCharState")));
    ASSERT_EQ(1, w->GetNumWeightSliders());
    kGuiHoriSliderGroup* wave = w->GetWeightSlider(0);
    EXPECT_STREQ("chnWave", wave->GetName());
    // The slider runs in percent: 50 becomes a weight of 0.5, shown as "0.50".
    wave->SetValue(50.0f);
    gui->PutEvent(kGuiEvent(wave, kGuiEvent::SliderChanged));
    EXPECT_STREQ("0.50", wave->GetRightText());
    EXPECT_FLOAT_EQ(0.5f, vars->GetFloatVariable(vars->GetVariableHandleByName("chnWave")));
    // The selection follows the state variable every frame.
    vars->SetIntVariable(vars->GetVariableHandleByName("chnCharState"), 0);
    Frame();
    EXPECT_EQ(0, states->GetSelectionIndex());

    // The character goes away: a new window without it takes over.
    list->Clear();
    Frame();
    // The old window only asks to close and is still in the tree during this frame, so it and its
    // replacement make two.
    EXPECT_TRUE(w->IsCloseRequested());
    int controls = 0;
    for (kRoot* o = root->GetHead(); o; o = o->GetSucc()) {
        controls += o->GetClass() == kernel->FindClass("kguiscenecontrolwindow") ? 1 : 0;
    }
    EXPECT_EQ(2, controls);
}

//------------------------------------------------------------------------------
namespace
{

class kGuiAdjustDisplayTest : public kGuiToolFixture
{
protected:
    // Reads a global float variable by its name.
    float Var(const char* name)
    {
        return vars->GetFloatVariable(vars->GetVariableHandleByName(name));
    }
    // The cast holds only for slider rows; row 1 is a colour group and row 13 the reset button.
    kGuiHoriSliderGroup* Row(kGuiAdjustDisplayWindow* w, int i)
    {
        return static_cast<kGuiHoriSliderGroup*>(w->GetRow(i));
    }
};

} // namespace

TEST_F(kGuiAdjustDisplayTest, RowsStartFromTheVariablesOrTheirDefaults)
{
    vars->SetFloatVariable(vars->GetVariableHandleByName("NoiseScale"), 42.0f);
    vars->SetVectorVariable(vars->GetVariableHandleByName("FogDistances"), vector4(10, 200, 0, 0));
    kGuiAdjustDisplayWindow* w = Open<kGuiAdjustDisplayWindow>("kguiadjustdisplaywindow");
    EXPECT_STREQ("Display Adjustments", w->GetTitle());
    const struct
    {
        int row;
        float value;
    } rows[] = { { 0, 1.0f }, { 2, 1.0f }, { 6, 10.0f }, { 7, 200.0f }, { 10, 0.0f },
                 { 11, 42.0f }, { 12, 100.0f } };
    for (const auto& r : rows) {
        EXPECT_NEAR(r.value, Row(w, r.row)->GetValue(), 1e-3f) << r.row;
    }
    EXPECT_TRUE(vector4(1, 1, 1, 1).IsEqual(
        static_cast<kGuiColorSliderGroup*>(w->GetRow(1))->GetColor(), 1e-5f));
    EXPECT_STREQ("ResetButton", w->GetRow(13)->GetName());
}

TEST_F(kGuiAdjustDisplayTest, MovingARowWritesTheVariablesAndResetPutsThemBack)
{
    // Saturation set to 1, and missing: Reset gives 1 either way, never 0.
    for (bool present : { true, false }) {
        if (present) {
            vars->SetFloatVariable(vars->GetVariableHandleByName("Saturation"), 1.0f);
        }
        kGuiAdjustDisplayWindow* w = Open<kGuiAdjustDisplayWindow>("kguiadjustdisplaywindow");
        // Only row 0's event is posted, yet FogDistances.y becomes 500, so one SliderChanged
        // writes every row.
        Row(w, 0)->SetValue(3.0f);
        Row(w, 7)->SetValue(500.0f);
        gui->PutEvent(kGuiEvent(w->GetRow(0), kGuiEvent::SliderChanged));
        EXPECT_NEAR(3.0f, Var("Saturation"), 1e-3f);
        EXPECT_NEAR(500.0f, vars->GetVectorVariable(vars->GetVariableHandleByName("FogDistances")).y,
                    1e-3f);
        // ButtonUp on row 13 restores Saturation to 1 in both the variable and the slider.
        gui->PutEvent(kGuiEvent(w->GetRow(13), kGuiEvent::ButtonUp));
        EXPECT_NEAR(1.0f, Var("Saturation"), 1e-3f) << present;
        EXPECT_NEAR(1.0f, Row(w, 0)->GetValue(), 1e-3f) << present;
        // Closing, running a frame and clearing the variables lets the second pass start with
        // Saturation missing.
        w->Close();
        Frame();
        vars->GetGlobalVariableContext().Clear();
    }
}

//------------------------------------------------------------------------------
namespace
{

/// A preference store in memory.
class kTestPrefServer : public kPrefServer
{
public:
    // Fails while failOpen is set, so a test can check what the form does with a store that will
    // not open.
    bool Open() override
    {
        if (failOpen) {
            return false;
        }
        this->isOpen = true;
        return true;
    }
    void Close() override { this->isOpen = false; }
    bool KeyExists(const kString& key) const override { return store.count(key.Get()) > 0; }
    bool WriteGeneric(const kString& key, const kString& value) override
    {
        store[key.Get()] = value.Get();
        return true;
    }
    kString ReadGeneric(const kString& key) const override
    {
        auto it = store.find(key.Get());
        return it == store.end() ? kString() : kString(it->second.c_str());
    }

    // Static, so the instance that the kernel creates with kNew and the test read and write the
    // same map.
    static std::map<std::string, std::string> store;
    static bool failOpen;
};

std::map<std::string, std::string> kTestPrefServer::store;
bool kTestPrefServer::failOpen = false;

class kGuiSettingsFormTest : public kGuiToolFixture
{
protected:
    // Registers ktestprefserver as a subclass of kprefserver and creates it at /sys/servers/pref
    // for the form to use. The statics are cleared because they outlive each test. The form gets
    // the choice Detail (low, mid, high, default 1) and the slider Volume (0 to 10, default 7).
    kGuiSettingsFormTest()
    {
        kernel->AddModule(kPrefServer::Module);
        kernel->AddModule("ktestprefserver", [](kClass* cl, kKernelServer* ks) {
            cl->SetInstanceSize(sizeof(kTestPrefServer));
            ks->AddClass("kprefserver", cl);
            return true;
        }, []() -> kRoot* { return kNew(kTestPrefServer); });
        kernel->New("ktestprefserver", "/sys/servers/pref");
        kTestPrefServer::store.clear();
        kTestPrefServer::failOpen = false;
        form = Add<kGuiSettingsForm>("kguisettingsform", "settings", rectangle(0, 0, 1, 1));
        form->SetCompanyName("Us");
        form->SetApplicationName("Game");
        kArray<kString> options;
        options.Append("low");
        options.Append("mid");
        options.Append("high");
        form->AddChoice("Detail", "Detail", options, 1);
        form->AddSlider("Volume", "Volume", 0, 10, 7.0f);
    }

    kGuiSettingsForm* form = nullptr;
};

} // namespace

TEST_F(kGuiSettingsFormTest, ValuesMakeARoundTripThroughTheStore)
{
    form->Show();
    // The store is empty, so Show() falls back to the defaults.
    EXPECT_EQ(1, form->GetChoiceGroup(0)->GetSelectedIndex());
    EXPECT_NEAR(7.0f, form->GetSliderGroup(0)->GetValue(), 1e-4f);
    EXPECT_STREQ("Detail", static_cast<kGuiTextLabel*>(form->Find("ChoiceLabel0"))->GetText());
    form->GetChoiceGroup(0)->SetSelectedIndex(2);
    form->GetSliderGroup(0)->SetValue(3.6f);
    gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(form->Find("OkButton")), kGuiEvent::Action));
    EXPECT_TRUE(form->IsSaved());
    EXPECT_EQ("2", kTestPrefServer::store["Detail"]);
    // 3.6 is stored as "3", its whole part only.
    EXPECT_EQ("3", kTestPrefServer::store["Volume"]);
    EXPECT_EQ((std::vector<std::string>{ "settings" }), listener->Of(kGuiEvent::DialogOk));

    form->Hide();
    // Hiding destroys the form's buttons; Show() builds them again and reloads the stored values.
    EXPECT_EQ(nullptr, form->Find("OkButton"));
    form->Show();
    EXPECT_FALSE(form->IsSaved());
    EXPECT_EQ(2, form->GetChoiceGroup(0)->GetSelectedIndex());
    EXPECT_NEAR(3.0f, form->GetSliderGroup(0)->GetValue(), 1e-4f);
    form->GetSliderGroup(0)->SetValue(9.0f);
    gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(form->Find("CancelButton")),
                            kGuiEvent::Action));
    // Cancel leaves the stored 3 unchanged although the slider was moved to 9.
    EXPECT_EQ("3", kTestPrefServer::store["Volume"]);
    EXPECT_EQ((std::vector<std::string>{ "settings" }), listener->Of(kGuiEvent::DialogCancel));
}

TEST_F(kGuiSettingsFormTest, AStoreThatDoesNotOpenSavesNothingAndStillAnswers)
{
    kTestPrefServer::store["Detail"] = "0";
    kTestPrefServer::failOpen = true;
    form->Show();
    gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(form->Find("OkButton")), kGuiEvent::Action));
    EXPECT_FALSE(form->IsSaved());
    // The store still holds only the entry seeded above: nothing is written, but DialogOk is still
    // posted.
    EXPECT_EQ(1u, kTestPrefServer::store.size());
    EXPECT_EQ((std::vector<std::string>{ "settings" }), listener->Of(kGuiEvent::DialogOk));
}
