/*
 * Checks transform44, which holds a scale, pivots, a rotation given as Euler angles or as a
 * quaternion, and a translation, and composes them into one matrix in GetMatrix. The setters keep
 * flag bits for the parts that are present and mark the transform Dirty. GetMatrix rebuilds the
 * matrix and clears Dirty, but while the transform is locked it keeps returning the last matrix it
 * built.
 */
#include "mathlib/transform44.h"

#include "common/ktestmath.h"

namespace
{

const float kHalfPi = K_PI * 0.5f;

} // namespace

TEST(transform44, DefaultsAreTheIdentity)
{
    transform44 t;
    EXPECT_TRUE(Near(t.GetScale(), vector3(1, 1, 1), 0.0f));
    EXPECT_TRUE(Near(t.GetQuat(), quaternion(), 0.0f));
    EXPECT_EQ(t.GetFlags(), 0);
    EXPECT_TRUE(Near(t.GetMatrix(), matrix44(), 0.0f));
}

TEST(transform44, ComposesPivotsInOrder)
{
    // Each case builds a fresh transform with its own setters and maps one point through
    // GetMatrix().TransformCoord, so any wrong order of the parts shows up as a wrong point.
    const struct {
        const char* name;
        void (*build)(transform44&);
        vector3 point;
        vector3 expected;
    } cases[] = {
        // scale (2, 0, 0), -pivot (1, 0, 0), RotateZ (0, 1, 0), +pivot (1, 1, 0), translate (1, 1, 5)
        {"scale, rotate pivot, euler z, translation",
         [](transform44& t) {
             t.SetScale({2, 2, 2});
             t.SetRotatePivot({1, 0, 0}, false);
             t.SetEuler({0, 0, kHalfPi});
             t.SetTranslation({0, 0, 5});
         },
         {1, 0, 0}, {1, 1, 5}},
        {"scale about a scale pivot keeps the pivot in place",
         [](transform44& t) {
             t.SetScale({2, 2, 2});
             t.SetScalePivot({1, 1, 1});
         },
         {1, 1, 1}, {1, 1, 1}},
        {"scale about a scale pivot",
         [](transform44& t) {
             // Scale 2 about (1, 1, 1): (2, 1, 1) minus the pivot is (1, 0, 0), doubled it is (2,
             // 0, 0), and adding the pivot back gives (3, 1, 1).
             t.SetScale({2, 2, 2});
             t.SetScalePivot({1, 1, 1});
         },
         {2, 1, 1}, {3, 1, 1}},
        {"euler x then z", [](transform44& t) { t.SetEuler({kHalfPi, 0, kHalfPi}); }, {0, 0, 1}, {1, 0, 0}},
        {"euler y then z", [](transform44& t) { t.SetEuler({0, kHalfPi, kHalfPi}); }, {0, 0, 1}, {0, 1, 0}},
        {"quaternion rotation",
         [](transform44& t) {
             quaternion q;
             q.FromAxisAngle({0, 0, 1}, kHalfPi);
             t.SetQuat(q);
             t.SetTranslation({0, 0, 1});
         },
         {1, 0, 0}, {0, 1, 1}},
        {"rotate pivot translation is added after the pivot",
         [](transform44& t) {
             t.SetRotatePivotTranslation({0, 3, 0});
             t.SetTranslation({1, 0, 0});
         },
         {0, 0, 0}, {1, 3, 0}},
        {"balanced rotate pivot cancels the pivot's offset",
         [](transform44& t) {
             // With true, the rotate pivot translation becomes minus the pivot: (1, 0, 0) goes to
             // 0, turns to 0, comes back to (1, 0, 0), and then (-1, 0, 0) is added.
             t.SetRotatePivot({1, 0, 0}, true);
             t.SetEuler({0, 0, kHalfPi});
         },
         {1, 0, 0}, {0, 0, 0}},
    };
    // In the Euler cases, x or y is applied before z: (0, 0, 1) turns about x to (0, -1, 0), and
    // then about z to (1, 0, 0).
    for (const auto& c : cases) {
        transform44 t;
        c.build(t);
        EXPECT_TRUE(Near(t.GetMatrix().TransformCoord(c.point), c.expected)) << c.name;
    }
}

TEST(transform44, SettersKeepTheFlagBits)
{
    transform44 t;
    t.SetEuler({1, 2, 3});
    // SetEuler sets UseEuler beside Dirty; GetMatrix then clears only Dirty, and SetQuat drops
    // UseEuler, which is why it is absent from the final bits.
    EXPECT_EQ(t.GetFlags(), transform44::Dirty | transform44::UseEuler);
    t.GetMatrix();
    EXPECT_EQ(t.GetFlags(), transform44::UseEuler);
    t.SetQuat(quaternion());
    EXPECT_EQ(t.GetFlags(), transform44::Dirty);
    t.SetRotatePivot({1, 0, 0}, false);
    // With false the rotate pivot translation flag stays clear; with true it is set and the
    // translation becomes minus the pivot.
    EXPECT_FALSE(t.HasRotatePivotTranslationFlag());
    t.SetRotatePivot({1, 0, 0}, true);
    EXPECT_TRUE(t.HasRotatePivotTranslationFlag());
    EXPECT_TRUE(Near(t.GetRotatePivotTranslation(), vector3(-1, 0, 0), 0.0f));
    t.SetScalePivot({0, 1, 0});
    EXPECT_EQ(t.GetFlags(), transform44::Dirty | transform44::HasRotatePivot |
                                transform44::HasRotatePivotTranslation | transform44::HasScalePivot);
}

TEST(transform44, CachesUntilChangedAndFreezesWhenLocked)
{
    transform44 t;
    t.SetTranslation({1, 2, 3});
    EXPECT_TRUE(Near(t.GetMatrix().GetTranslation(), vector3(1, 2, 3), 0.0f));
    EXPECT_FALSE(t.IsDirty());

    // While locked, setters still mark the transform Dirty but GetMatrix returns the old matrix;
    // after unlocking, the next GetMatrix rebuilds it.
    t.SetLocked(true);
    t.SetTranslation({4, 5, 6});
    EXPECT_TRUE(Near(t.GetMatrix().GetTranslation(), vector3(1, 2, 3), 0.0f));
    EXPECT_TRUE(t.IsDirty());

    t.SetLocked(false);
    EXPECT_TRUE(Near(t.GetMatrix().GetTranslation(), vector3(4, 5, 6), 0.0f));
}
