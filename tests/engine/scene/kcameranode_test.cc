#include "scenetestkit.h"
#include "kernel/kkernelserver.h"
#include "scene/kcameranode.h"
#include "scene/kclippingcameranode.h"
#include "scene/kreflectioncameranode.h"
#include <cmath>

namespace
{

class kCameraNodeTest : public kSceneFixture
{
protected:
    void SetUp() override
    {
        kSceneFixture::SetUp();
        kernel.log.Mute();
    }
};

/// The view of a camera placed by a world matrix.
matrix44 ViewOf(const matrix44& world)
{
    matrix44 v = world;
    v.Invert();
    return v;
}

matrix44 World(float pitch, float heading, const vector3& pos)
{
    matrix44 m;
    m.RotateX(pitch);
    m.RotateY(heading);
    m.SetTranslation(pos);
    return m;
}

/// Clip-space z of a world point seen through view and projection.
float ClipZ(const matrix44& view, const matrix44& projection, const vector3& p)
{
    const vector3 v = view.TransformCoord(p);
    return projection.Transform(vector4(v.x, v.y, v.z, 1.0f)).z;
}

matrix44 Perspective()
{
    matrix44 p;
    p.PerspFovRh(1.0f, 1.0f, 1.0f, 100.0f);
    return p;
}

} // namespace

TEST_F(kCameraNodeTest, TheSectionIsScriptedAndSavedAfterTheTransform)
{
    Run("new kreflectioncameranode /usr/cam; /usr/cam.setposy 2; /usr/cam.setrenderpathsection reflection");
    kRoot* cam = kernel->Lookup("/usr/cam");
    EXPECT_EQ("reflection", Run("/usr/cam.getrenderpathsection"));
    EXPECT_EQ(".setposition 0.000000 2.000000 0.000000\n.setrenderpathsection \"reflection\"\n", SavedCmds(cam));
    EXPECT_TRUE(static_cast<kSceneNode*>(cam)->HasCamera());
    Run("new kabstractcameranode /usr/plain");
    auto* plain = static_cast<kSceneNode*>(kernel->Lookup("/usr/plain"));
    EXPECT_FALSE(plain->RenderCamera(matrix44(), matrix44(), matrix44()));
}

TEST_F(kCameraNodeTest, ACameraNodeViewsFromItsPositionAlongItsZAxis)
{
    Run("new kcameranode /usr/cam");
    auto* cam = static_cast<kCameraNode*>(kernel->Lookup("/usr/cam"));
    const matrix44 p = Perspective();
    // Facing +x: the heading turns the rows; the translation row is the
    // position through them.
    matrix44 model;
    model.RotateY(1.5707964f);
    model.SetTranslation(vector3(0, 0, 5));
    ASSERT_TRUE(cam->RenderCamera(model, matrix44(), p));
    EXPECT_TRUE(cam->GetViewMatrix().IsEqual(matrix44(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 0, 0, 1), 1e-6f));
    EXPECT_TRUE(cam->GetProjectionMatrix().IsEqual(p, 0.0f));
    // Facing +z at the origin: the identity.
    ASSERT_TRUE(cam->RenderCamera(matrix44(), matrix44(), p));
    EXPECT_TRUE(cam->GetViewMatrix().IsEqual(matrix44(), 1e-6f));
}

TEST_F(kCameraNodeTest, ClipProjectionPutsTheNearPlaneOnThePlane)
{
    const matrix44 p = Perspective();
    const matrix44 view;
    const matrix44 clipped =
        kAbstractCameraNode::ClipProjection(view, p, vector3(0, 1, 0), vector3(0, -1, 0));
    for (const vector3& onPlane : {vector3(0, -1, -5), vector3(2, -1, -10), vector3(-3, -1, -40)}) {
        EXPECT_NEAR(0.0f, ClipZ(view, clipped, onPlane), 1e-4f);
    }
    // The two sides of the plane get depths of opposite signs.
    EXPECT_LT(ClipZ(view, clipped, vector3(0, -2, -5)) * ClipZ(view, clipped, vector3(0, 0, -5)), 0.0f);
    // Only the third column changes.
    for (int r = 0; r < 4; r++) {
        for (int c : {0, 1, 3}) {
            EXPECT_EQ(p.m[r][c], clipped.m[r][c]);
        }
    }

    // Without depth terms the projection stays as it is.
    matrix44 flat;
    flat.OrthoRh(2.0f, 2.0f, 0.0f, 10.0f);
    ASSERT_EQ(0.0f, flat.m[3][2]);
    EXPECT_TRUE(kAbstractCameraNode::ClipProjection(view, flat, vector3(0, 1, 0), vector3(0, -1, 0))
                    .IsEqual(flat, 0.0f));
}

TEST_F(kCameraNodeTest, AClippingCameraFlipsTheNormalTowardsTheTestPoint)
{
    Run("new kclippingcameranode /usr/cam");
    auto* cam = static_cast<kClippingCameraNode*>(kernel->Lookup("/usr/cam"));
    const matrix44 view = ViewOf(World(0.0f, 0.0f, vector3(0, 5, 0)));
    struct Case
    {
        float planeY;
        float nearY;
    };
    // The plane at y = 3 keeps its normal (+y); the one at -3 flips it, so
    // the near plane moves 0.2 below the first and 0.2 above the second.
    for (const Case& c : {Case{3.0f, 2.8f}, Case{-3.0f, -2.8f}}) {
        SCOPED_TRACE(c.planeY);
        matrix44 model;
        model.SetTranslation(vector3(0, c.planeY, 0));
        ASSERT_TRUE(cam->RenderCamera(model, view, Perspective()));
        EXPECT_TRUE(cam->GetViewMatrix().IsEqual(view, 0.0f));
        EXPECT_NEAR(0.0f, ClipZ(view, cam->GetProjectionMatrix(), vector3(1, c.nearY, -10)), 1e-4f);
    }
}

TEST_F(kCameraNodeTest, AReflectionCameraMirrorsTheEyeAtTheModelsPlane)
{
    struct Case
    {
        float mirrorY;
        float heading;
        vector3 eye;
        vector3 mirrored;
    };
    const Case cases[] = {
        {0.0f, 0.0f, vector3(0, 2, 5), vector3(0, -2, 5)},
        {0.0f, 0.7f, vector3(3, 2, 1), vector3(3, -2, 1)},
        {1.0f, 0.7f, vector3(3, 2, 1), vector3(3, 0, 1)},
    };
    Run("new kreflectioncameranode /usr/cam");
    auto* cam = static_cast<kReflectionCameraNode*>(kernel->Lookup("/usr/cam"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrorY);
        const matrix44 view = ViewOf(World(0.0f, c.heading, c.eye));
        matrix44 model;
        model.SetTranslation(vector3(0, c.mirrorY, 0));
        const matrix44 reflected = kAbstractCameraNode::ReflectView(view, model);
        matrix44 world = reflected;
        world.Invert();
        EXPECT_TRUE(world.GetTranslation().IsEqual(c.mirrored, 1e-5f));

        // The camera draws the mirrored view, clipped at the mirror.
        ASSERT_TRUE(cam->RenderCamera(model, view, Perspective()));
        EXPECT_TRUE(cam->GetViewMatrix().IsEqual(reflected, 1e-6f));
        EXPECT_NEAR(0.0f, ClipZ(reflected, cam->GetProjectionMatrix(), vector3(0.5f, c.mirrorY, -4)), 1e-4f);
    }
}
