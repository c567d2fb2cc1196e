#ifndef K_GUIIPADDRESSENTRY_H
#define K_GUIIPADDRESSENTRY_H
//------------------------------------------------------------------------------
/**
    @class kGuiIpAddressEntry
    A text entry that takes only digits and dots.
*/
#include "gui/kguitextentry.h"

class kGuiIpAddressEntry : public kGuiTextEntry
{
public:
    kGuiIpAddressEntry();
    ~kGuiIpAddressEntry() override;

    void OnChar(uchar chr) override;

    /// The class module of kguiipaddressentry.
    static const kClassModule Module;
};

#endif
