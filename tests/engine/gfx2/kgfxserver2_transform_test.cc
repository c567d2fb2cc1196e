/*
 * Checks how kGfxServer2 keeps its transforms. Setting one caller type (model, view, projection or
 * light) must rebuild the derived matrices, so that GetTransform matches formulas recomputed here
 * with full inverses and row-vector products. Texture and shadow types must derive nothing.
 * Setting a derived type, or passing the NumTransformTypes bound, must abort. Per-type stacks must
 * hold MaxTransformStackDepth pushes and restore in reverse order. The mouse ray must run from in
 * front of the eye through the mouse point.
 */
#include "gfx2/kgfxserver2.h"
#include "gfxtestkit.h"

#include <gtest/gtest.h>

namespace
{

typedef kGfxFixture kGfxTransformTest;
typedef kGfxFixture kGfxTransformDeathTest;

typedef kGfxServer2 G;

// Composes a test matrix from a scale, rotations about x and y, and a translation, in that call
// order, so the result is neither the identity nor a pure translation and a swapped factor changes
// the products.
matrix44 Affine(float ax, float ay, const vector3& scale, const vector3& pos)
{
    matrix44 m;
    m.Scale(scale);
    m.RotateX(ax);
    m.RotateY(ay);
    m.Translate(pos);
    return m;
}

// Returns an inverted copy so the caller's const matrix stays untouched; every expected inverse
// below uses this general inversion.
matrix44 Inverse(const matrix44& m)
{
    matrix44 r = m;
    r.Invert();
    return r;
}

/// Checks every derived matrix against its formula, computed with the full
/// inverse from the four caller matrices.
void ExpectDerived(const kGfxServer2* gfx, const matrix44& model, const matrix44& view,
                   const matrix44& proj, const matrix44& light, const char* step)
{
    SCOPED_TRACE(step);
    // Caller matrices are compared exactly because they are stored as given; derived ones allow
    // 1e-4 for float rounding through products and inversions.
    const float tol = 1e-4f;
    EXPECT_TRUE(MatrixNear(model, gfx->GetTransform(G::Model), 0.0f));
    EXPECT_TRUE(MatrixNear(view, gfx->GetTransform(G::View), 0.0f));
    EXPECT_TRUE(MatrixNear(proj, gfx->GetTransform(G::Projection), 0.0f));
    EXPECT_TRUE(MatrixNear(light, gfx->GetTransform(G::Light), 0.0f));
    EXPECT_TRUE(MatrixNear(Inverse(model), gfx->GetTransform(G::InvModel), tol));
    EXPECT_TRUE(MatrixNear(Inverse(view), gfx->GetTransform(G::InvView), tol));
    // Row-vector order: model * view takes a point through the model first, then the view.
    EXPECT_TRUE(MatrixNear(model * view, gfx->GetTransform(G::ModelView), tol));
    EXPECT_TRUE(MatrixNear(Inverse(model * view), gfx->GetTransform(G::InvModelView), tol));
    EXPECT_TRUE(MatrixNear(model * view * proj, gfx->GetTransform(G::ModelViewProjection), tol));
    EXPECT_TRUE(MatrixNear(view * proj, gfx->GetTransform(G::ViewProjection), tol));
    EXPECT_TRUE(MatrixNear(model * light, gfx->GetTransform(G::ModelLight), tol));
    // InvModelLight is the light times the inverse model, not the inverse of ModelLight.
    EXPECT_TRUE(MatrixNear(light * Inverse(model), gfx->GetTransform(G::InvModelLight), tol));
}

TEST_F(kGfxTransformTest, DerivedMatricesFollowEveryCallerType)
{
    // All four start as default matrices, matching the fixture's fresh server, so ExpectDerived
    // holds before each one is set.
    matrix44 model, view, proj, light;
    const matrix44 m1 = Affine(0.3f, -0.7f, vector3(2.0f, 2.0f, 2.0f), vector3(1.0f, 2.0f, 3.0f));
    const matrix44 v1 = Affine(-0.2f, 1.1f, vector3(1.0f, 1.0f, 1.0f), vector3(-5.0f, 0.5f, 8.0f));
    const matrix44 l1 = Affine(1.3f, 0.4f, vector3(1.0f, 1.0f, 1.0f), vector3(0.0f, 10.0f, -2.0f));
    const matrix44 m2 = Affine(-1.0f, 0.2f, vector3(0.5f, 1.0f, 3.0f), vector3(4.0f, -1.0f, 0.0f));
    kCamera2 cam(60.0f, 1.5f, 0.5f, 50.0f);

    // Each caller type in an order where every earlier one already differs
    // from the identity, so a wrong factor or order shows.
    model = m1;
    gfx->SetTransform(G::Model, model);
    // Checking after every single set catches a derived matrix that skips an update from just one
    // caller type.
    ExpectDerived(gfx, model, view, proj, light, "model");
    view = v1;
    gfx->SetTransform(G::View, view);
    ExpectDerived(gfx, model, view, proj, light, "view");
    proj = cam.GetProjection();
    gfx->SetTransform(G::Projection, proj);
    ExpectDerived(gfx, model, view, proj, light, "projection");
    light = l1;
    gfx->SetTransform(G::Light, light);
    ExpectDerived(gfx, model, view, proj, light, "light");
    // Changing model and view again after light and projection are set shows that matrices built
    // from the earlier types follow a later change.
    model = m2;
    gfx->SetTransform(G::Model, model);
    ExpectDerived(gfx, model, view, proj, light, "model again");
    view = m1;
    gfx->SetTransform(G::View, view);
    ExpectDerived(gfx, model, view, proj, light, "view again");
}

TEST_F(kGfxTransformTest, RowVectorsApplyModelFirst)
{
    // A point one unit along x, moved by the model, seen by a camera 10
    // units back along +z, lands in front of the eye at depth 0..1.
    matrix44 model;
    // The point (1, 0, 0) becomes (2, 0, 0) in world space, so it is 2 units right of the eye's
    // axis.
    model.Translate(vector3(1.0f, 0.0f, 0.0f));
    matrix44 view;
    // The eye at z = 10 looks at the origin, so in view space the point lies at z = -10, in front
    // of a right-handed camera.
    view.LookAtRh(vector3(0.0f, 0.0f, 10.0f), vector3(0.0f, 0.0f, 0.0f), vector3(0.0f, 1.0f, 0.0f));
    const kCamera2 cam(90.0f, 1.0f, 1.0f, 100.0f);
    gfx->SetTransform(G::Model, model);
    gfx->SetTransform(G::View, view);
    gfx->SetCamera(cam);

    const vector4 p(1.0f, 0.0f, 0.0f, 1.0f);
    const vector4 viewSpace = gfx->GetTransform(G::ModelView).Transform(p);
    EXPECT_NEAR(2.0f, viewSpace.x, 1e-5f);
    EXPECT_NEAR(-10.0f, viewSpace.z, 1e-5f);
    const vector4 clip = gfx->GetTransform(G::ModelViewProjection).Transform(p);
    // With a 90 degree field and aspect 1, x / -z gives 2 / 10 = 0.2 after the divide by w.
    EXPECT_NEAR(0.2f, clip.x / clip.w, 1e-5f);
    const float depth = clip.z / clip.w;
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
    // Back to model space: the eye sits 10 units along +z, one unit left.
    const vector3 eye = gfx->GetTransform(G::InvModelView).GetTranslation();
    // The eye at world (0, 0, 10), taken back through the inverse model translation of +1 along x,
    // gives (-1, 0, 10).
    EXPECT_TRUE(eye.IsEqual(vector3(-1.0f, 0.0f, 10.0f), 1e-5f));
}

TEST_F(kGfxTransformTest, LightWithAnIdentityModel)
{
    const matrix44 m = Affine(0.5f, 0.25f, vector3(1.0f, 1.0f, 1.0f), vector3(3.0f, 4.0f, 5.0f));
    // Only the light is set, so the model stays at the default matrix, and both light products
    // equal m exactly.
    gfx->SetTransform(G::Light, m);
    EXPECT_TRUE(MatrixNear(m, gfx->GetTransform(G::ModelLight), 0.0f));
    EXPECT_TRUE(MatrixNear(m, gfx->GetTransform(G::InvModelLight), 0.0f));
}

TEST_F(kGfxTransformTest, TextureAndShadowTypesDeriveNothing)
{
    const matrix44 m = Affine(0.5f, 0.25f, vector3(2.0f, 1.0f, 1.0f), vector3(3.0f, 4.0f, 5.0f));
    const G::TransformType types[] = { G::Texture0, G::Texture1, G::Texture2, G::Texture3,
                                       G::ShadowProjection };
    for (G::TransformType t : types) {
        gfx->SetTransform(t, m);
        EXPECT_TRUE(MatrixNear(m, gfx->GetTransform(t), 0.0f)) << t;
    }
    // Every other type, derived ones included, still holds the default matrix, because no caller
    // type was set.
    for (int t = 0; t < G::NumTransformTypes; t++) {
        if ((t < G::Texture0 || t > G::Texture3) && (t != G::ShadowProjection)) {
            EXPECT_TRUE(MatrixNear(matrix44(), gfx->GetTransform(G::TransformType(t)), 0.0f)) << t;
        }
    }
}

TEST_F(kGfxTransformDeathTest, DerivedTypesAreReadOnly)
{
    // Every derived type, each one expected to abort when set.
    const G::TransformType derived[] = { G::InvModel, G::InvView, G::ModelView, G::InvModelView,
                                         G::ModelViewProjection, G::ViewProjection, G::ModelLight,
                                         G::InvModelLight };
    for (G::TransformType t : derived) {
        EXPECT_DEATH(gfx->SetTransform(t, matrix44()),
                     "kGfxServer2::SetTransform\\(\\) Trying to set read-only transform type!")
            << t;
    }
    // NumTransformTypes is the count, not a type; each of the three entry points asserts on it.
    EXPECT_DEATH(gfx->SetTransform(G::NumTransformTypes, matrix44()), "NumTransformTypes");
    EXPECT_DEATH(gfx->GetTransform(G::NumTransformTypes), "NumTransformTypes");
    EXPECT_DEATH(gfx->PushTransform(G::NumTransformTypes, matrix44()), "NumTransformTypes");
}

TEST_F(kGfxTransformTest, StacksRestoreInReverseOrderAndDeriveAgain)
{
    matrix44 view;
    view.Translate(vector3(0.0f, 0.0f, -5.0f));
    gfx->SetTransform(G::View, view);
    // pushed[0] stays the default matrix: the model before the first push, which the last pop must
    // bring back.
    matrix44 pushed[G::MaxTransformStackDepth + 1];
    for (int i = 1; i <= G::MaxTransformStackDepth; i++) {
        // Each level has a distinct rotation and translation, so a pop that returns the wrong
        // level fails the check.
        pushed[i] = Affine(0.1f * i, 0.2f * i, vector3(1.0f, 1.0f, 1.0f), vector3(float(i), 0.0f, 0.0f));
        gfx->PushTransform(G::Model, pushed[i]);
        EXPECT_TRUE(MatrixNear(pushed[i] * view, gfx->GetTransform(G::ModelView), 1e-5f)) << i;
    }
    for (int i = G::MaxTransformStackDepth; i >= 1; i--) {
        const matrix44& restored = gfx->PopTransform(G::Model);
        // PopTransform returns the matrix now current, so after popping level i that is the one
        // pushed at i - 1 (the default for i = 1).
        EXPECT_TRUE(MatrixNear(pushed[i - 1], restored, 0.0f)) << i;
        EXPECT_TRUE(MatrixNear(pushed[i - 1] * view, gfx->GetTransform(G::ModelView), 1e-5f)) << i;
        EXPECT_TRUE(MatrixNear(Inverse(pushed[i - 1]), gfx->GetTransform(G::InvModel), 1e-5f)) << i;
    }
    // Pushes and pops go through the virtual slot.
    EXPECT_EQ(1 + 2 * G::MaxTransformStackDepth, int(gfx->transformCalls.size()));
    // Stacks are per type.
    gfx->PushTransform(G::View, matrix44());
    // The projection push between them shows that the View stack is separate: popping View returns
    // the view set at the start.
    gfx->PushTransform(G::Projection, matrix44());
    EXPECT_TRUE(MatrixNear(view, gfx->PopTransform(G::View), 0.0f));
}

TEST_F(kGfxTransformDeathTest, StacksAreFourDeep)
{
    for (int i = 0; i < G::MaxTransformStackDepth; i++) {
        gfx->PushTransform(G::Model, matrix44());
    }
    // The push one past the depth limit aborts on MaxTransformStackDepth.
    EXPECT_DEATH(gfx->PushTransform(G::Model, matrix44()), "MaxTransformStackDepth");
    for (int i = 0; i < G::MaxTransformStackDepth; i++) {
        gfx->PopTransform(G::Model);
    }
    // After every push is popped, one more pop aborts on the empty stack.
    EXPECT_DEATH(gfx->PopTransform(G::Model), "transformTopOfStack");
}

TEST_F(kGfxTransformTest, MouseRayRunsFromTheEyeThroughTheMouse)
{
    const kCamera2 cam(90.0f, 2.0f, 1.0f, 100.0f);
    gfx->SetCamera(cam);
    // The eye at (0, 0, 10) looking down -z.
    matrix44 view;
    view.LookAtRh(vector3(0.0f, 0.0f, 10.0f), vector3(0.0f, 0.0f, 0.0f), vector3(0.0f, 1.0f, 0.0f));
    gfx->SetTransform(G::View, view);

    // The screen centre with length 20 starts 1.1 in front of the eye at z = 8.9 and ends 20
    // further on at z = -11.1.
    const line3 centre = gfx->ComputeWorldMouseRay(vector2(0.5f, 0.5f), 20.0f);
    EXPECT_TRUE(centre.Start().IsEqual(vector3(0.0f, 0.0f, 8.9f), 1e-4f));
    EXPECT_TRUE(centre.End().IsEqual(vector3(0.0f, 0.0f, -11.1f), 1e-3f));
    EXPECT_NEAR(20.0f, centre.Len(), 1e-3f);

    // The right edge lies at x = aspect * tan(45 degrees) per unit of depth,
    // the top at y = tan(45 degrees); the mouse's y grows downwards.
    const line3 corner = gfx->ComputeWorldMouseRay(vector2(1.0f, 0.0f), 1.0f);
    // The top-right mouse corner (1, 0) gives a direction of (2, 1, -1) per unit of depth, scaled
    // to the requested length of 1.
    vector3 dir = corner.End() - corner.Start();
    EXPECT_NEAR(2.0f, dir.x / -dir.z, 1e-4f);
    EXPECT_NEAR(1.0f, dir.y / -dir.z, 1e-4f);
    EXPECT_NEAR(1.0f, dir.Len(), 1e-4f);
    // The start lies at depth 1.1 on that corner ray: x = 2 * 1.1, y = 1.1, z = 10 - 1.1.
    EXPECT_TRUE(corner.Start().IsEqual(vector3(2.2f, 1.1f, 8.9f), 1e-4f));
}

} // namespace
