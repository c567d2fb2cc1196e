#ifndef K_GUISCENECONTROLWINDOW_H
#define K_GUISCENECONTROLWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiSceneControlWindow
    The window "Scene Control": sliders for the direction and the colours
    of the standard light ("/usr/scene/default/stdlight" and its light node
    "l") and, when a skin animator lives under "/usr/scene", its animation
    states and one weight slider per weight channel of the selected state.
    The window replaces itself with a new one when the character goes
    away. Scene nodes are reached through kGuiSceneLink.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kautoref.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "variable/kvariable.h"

class kGuiColorSliderGroup;
class kGuiHoriSliderGroup;
class kGuiTextLabel;
class kGuiTextView;

class kGuiSceneControlWindow : public kGuiClientWindow
{
public:
    /// Shader parameter numbers of the light colours.
    enum LightParam
    {
        AmbientParam = 15,
        DiffuseParam = 16,
        SpecularParam = 18,
    };

    kGuiSceneControlWindow();
    ~kGuiSceneControlWindow() override;

    void OnShow() override;
    void OnHide() override;
    /// The state list follows the animator, then the window's frame.
    void OnFrame() override;
    void OnEvent(const kGuiEvent& event) override;

    bool IsCharacterMode() const;
    const vector3& GetLightAngles() const;
    int GetNumWeightSliders() const;
    kGuiHoriSliderGroup* GetWeightSlider(int index) const;

    /// The class module of kguiscenecontrolwindow.
    static const kClassModule Module;

private:
    /// The first skin animator under "/usr/scene", siblings before children.
    static kRoot* FindSkinAnimator(kRoot* parent, const kClass* animatorClass);
    kGuiHoriSliderGroup* NewAngleSlider(const char* name, const char* text, float minValue,
                                        float maxValue, float value, float knob);
    kGuiColorSliderGroup* NewColorSlider(const char* name, const vector4& color);
    kGuiTextLabel* NewStateLabel(const char* name, const char* text);
    void BuildCharacterRows();
    /// One weight slider per weight channel of the selected state.
    void BuildWeightSliders();
    void ReleaseWeightSliders();
    void OnLightChanged(const kGuiWidget* w);

    kString lightTransformPath;
    kString lightPath;
    kAutoRef<kRoot> lightTransform;
    kAutoRef<kRoot> light;
    vector3 lightAngles;
    vector4 diffuse;
    vector4 specular;
    vector4 ambient;
    kRef<kRoot> refSkinAnimator;
    int numStates;
    bool characterMode;
    kArray<kRef<kGuiHoriSliderGroup> > weightSliders;
    kArray<kVariable::Handle> weightChannels;
    kRef<kGuiHoriSliderGroup> refLightHori;
    kRef<kGuiHoriSliderGroup> refLightVert;
    kRef<kGuiColorSliderGroup> refDiffuse;
    kRef<kGuiColorSliderGroup> refSpecular;
    kRef<kGuiColorSliderGroup> refAmbient;
    kRef<kGuiTextLabel> refStatesLabel;
    kRef<kGuiTextView> refAnimStates;
    kRef<kGuiTextLabel> refChnLabel;
};

//------------------------------------------------------------------------------
inline bool kGuiSceneControlWindow::IsCharacterMode() const
{
    return this->characterMode;
}

inline const vector3& kGuiSceneControlWindow::GetLightAngles() const
{
    return this->lightAngles;
}

inline int kGuiSceneControlWindow::GetNumWeightSliders() const
{
    return this->weightSliders.Size();
}

#endif
