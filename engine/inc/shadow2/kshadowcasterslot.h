#ifndef K_SHADOWCASTERSLOT_H
#define K_SHADOWCASTERSLOT_H
//------------------------------------------------------------------------------
/**
    @class kShadowCasterSlot
    What a shadow node keeps of its caster: the shadow mesh file and the
    caster loaded from it, which belongs to the node alone.
*/
#include "kernel/kref.h"
#include "shadow2/kshadowserver2.h"
#include "util/kstring.h"

class kShadowCasterSlot
{
public:
    ~kShadowCasterSlot();

    void SetMeshName(const char* name);
    /// The file, or null when none is set.
    const char* GetMeshName() const;
    /// Loads a caster of a type from a group of the file, once; false with
    /// a line naming owner when the file cannot cast.
    bool Load(kShadowServer2::CasterType type, int groupIndex, const char* owner);
    void Unload();
    /// The caster, or null when none is loaded.
    kShadowCaster2* Get() const;

private:
    kString meshName;
    kRef<kShadowCaster2> refShadowCaster;
};

#endif
