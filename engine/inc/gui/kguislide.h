#ifndef K_GUISLIDE_H
#define K_GUISLIDE_H
//------------------------------------------------------------------------------
/**
    @class kGuiSlide
    One picture of a slide show: a label whose default brush is the
    picture. The slide show tints it through the brush's skin record.
*/
#include "gui/kguilabel.h"

class kGuiResource;

class kGuiSlide : public kGuiLabel
{
public:
    kGuiSlide();
    ~kGuiSlide() override;

    /// The skin record of the picture, or null while there is none.
    kGuiResource* GetPictureResource();

    /// The class module of kguislide.
    static const kClassModule Module;
};

#endif
