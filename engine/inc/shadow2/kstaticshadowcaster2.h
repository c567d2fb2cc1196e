#ifndef K_STATICSHADOWCASTER2_H
#define K_STATICSHADOWCASTER2_H
//------------------------------------------------------------------------------
/**
    @class kStaticShadowCaster2
    The shadow caster of a rigid mesh. Its doubled mesh is shared by file
    name ("<file>_shd") with other casters of the same file.
    Script class "kstaticshadowcaster2".
*/
#include "shadow2/kshadowcaster2.h"

class kStaticShadowCaster2 : public kShadowCaster2
{
public:
    kStaticShadowCaster2();
    /// Unloads a loaded caster.
    ~kStaticShadowCaster2() override;

    void SetupShadowVolume(const kLight& light, const matrix44& lightInModel) override;
    void RenderShadowVolume() override;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    kRef<kMesh2> refMesh;
};

#endif
