#ifndef K_GUISETTINGSFORM_H
#define K_GUISETTINGSFORM_H
//------------------------------------------------------------------------------
/**
    @class kGuiSettingsForm
    A form of settings kept in the preference store: rows of options (a
    label and a row of check buttons) and rows of whole numbers (a label
    and a slider group), with OK and Cancel. Showing reads the stored
    values (a missing key gives the row's default); OK writes them and
    posts DialogOk, Cancel posts DialogCancel. The store is opened only
    while reading and writing; when it cannot be opened nothing is read or
    written.
*/
#include "gui/kguiformlayout.h"
#include "util/karray.h"

class kGuiCheckButtonGroup2;
class kGuiHoriSliderGroup;
class kGuiTextButton;
class kGuiTextLabel;

class kGuiSettingsForm : public kGuiFormLayout
{
public:
    kGuiSettingsForm();
    ~kGuiSettingsForm() override;

    /// A row of options, stored as the chosen index.
    void AddChoice(const char* key, const char* label, const kArray<kString>& options,
                   int defaultValue);
    /// A row of whole numbers from minValue to maxValue.
    void AddSlider(const char* key, const char* label, int minValue, int maxValue,
                   float defaultValue);
    void SetCompanyName(const char* name);
    void SetApplicationName(const char* name);
    void SetOkText(const char* text);
    void SetCancelText(const char* text);
    /// True after OK wrote the values.
    bool IsSaved() const;

    /// The row's group while shown, else null.
    kGuiCheckButtonGroup2* GetChoiceGroup(int index) const;
    kGuiHoriSliderGroup* GetSliderGroup(int index) const;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The class module of kguisettingsform.
    static const kClassModule Module;

private:
    struct Choice
    {
        kString key;
        kString label;
        kArray<kString> options;
        int defaultValue;
        kRef<kGuiTextLabel> refLabel;
        kRef<kGuiCheckButtonGroup2> refGroup;
    };
    struct Slider
    {
        kString key;
        kString label;
        int minValue;
        int maxValue;
        float defaultValue;
        kRef<kGuiTextLabel> refLabel;
        kRef<kGuiHoriSliderGroup> refGroup;
    };

    kGuiTextLabel* NewRowLabel(const char* name, const kString& text, kGuiWidget* above);
    /// Attaches a row's control beside its label, centred on it.
    void PlaceBeside(kGuiWidget* control, kGuiWidget* label, kGuiWidget* above, float labelTop);
    /// Opens the store with the form's names; false when it cannot be opened.
    bool OpenStore();
    void LoadValues();
    void SaveValues();

    kArray<Choice> choices;
    kArray<Slider> sliders;
    kString companyName;
    kString applicationName;
    kString okText;
    kString cancelText;
    kRef<kGuiTextButton> refOkButton;
    kRef<kGuiTextButton> refCancelButton;
    bool saved;
};

//------------------------------------------------------------------------------
inline bool kGuiSettingsForm::IsSaved() const
{
    return this->saved;
}

#endif
