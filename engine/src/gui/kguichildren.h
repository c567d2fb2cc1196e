#ifndef K_GUICHILDREN_H
#define K_GUICHILDREN_H
//------------------------------------------------------------------------------
/**
    How composite widgets and windows build their children: in their show
    operation, with the kernel's New under a working object they set for
    the time (kGuiWorkingObject), and released again on hide, after which
    the child must be gone.
        kGuiWorkingObject cwd(this);
        kGuiButton* b = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", "Knob"));
*/
#include "kernel/kref.h"

class kGuiTextButton;
class kGuiTextLabel;
class kGuiWidget;
class kRoot;

/// Makes o the kernel's working object for the scope's lifetime.
class kGuiWorkingObject
{
public:
    explicit kGuiWorkingObject(kRoot* o);
    ~kGuiWorkingObject();
    kGuiWorkingObject(const kGuiWorkingObject&) = delete;
    kGuiWorkingObject& operator=(const kGuiWorkingObject&) = delete;
};

/// A widget of the class, made as a child of the working object; asserts
/// that it could be made and is a widget.
kGuiWidget* kGuiNewWidget(const char* className, const char* name);

/// The default, pressed and highlight brush names at once.
void kGuiSetBrushes(kGuiWidget* w, const char* normal, const char* pressed,
                    const char* highlight);

/// A text button of the dialogs' look: the text centred in the font, the
/// brushes "button_n", "button_p" and "button_h", the size of "button_n"
/// and the skin's button text colour. Asserts a current skin.
kGuiTextButton* kGuiNewDialogButton(const char* name, const char* text, const char* font);

/// A label of the slider groups: the text in the font and alignment, the
/// skin's label text colour, as high as the slider beside it.
kGuiTextLabel* kGuiNewSliderLabel(const char* name, const char* text, const char* font,
                                  int align, const kGuiWidget* slider);

/// True when the widget is the one a reference holds (false when empty).
template<class TYPE>
bool kGuiIsRef(const kGuiWidget* w, const kRef<TYPE>& ref)
{
    return w && ref.IsValid() && w == ref.Get();
}

/// Releases the child a reference holds; it must be gone afterwards.
template<class TYPE>
void kGuiReleaseChild(kRef<TYPE>& ref)
{
    if (ref.IsValid()) {
        ref->Release();
        k_assert(!ref.IsValid());
    }
}

#endif
