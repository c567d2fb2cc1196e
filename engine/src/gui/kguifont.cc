/*
 * Returns the font held in ref while it is still valid. Otherwise it finds the named font through
 * the resource server, reports an unknown name with kError, and stores the result in ref.
 */
#include "kguifont.h"
#include "gfx2/kfont2.h"
#include "resource/kresourceserver.h"

kFont2* kGuiFindFont(kRef<kFont2>& ref, const kString& fontName, const char* kind,
                     const char* widgetName)
{
    if (!ref.IsValid()) {
        kResource* font = kResourceServer::Instance()->FindResource(fontName.Get(),
                                                                    kResource::Font);
        if (!font) {
            kError("%s %s: Unknown font '%s'!", kind, widgetName, fontName.Get());
        }
        ref = static_cast<kFont2*>(font);
    }
    return ref.Get();
}
