/*
 * Tests an orbit camera through its public fields. At sets the default eye and centre and resets.
 * Tests then set the button flags and the left and down amounts, call Update, and read theta, rho,
 * distance, centre and the matrix whose translation is the eye. Reset, orbit, zoom, pan, zooming
 * past the centre and a pending reset request are each checked.
 */
#include "control/orbitcamera.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

namespace
{

using Control::OrbitCamera;

OrbitCamera At(const vector3& eye, const vector3& center)
{
    OrbitCamera c;
    c.defaultEye = eye;
    c.defaultCenter = center;
    c.Reset();
    return c;
}

vector3 Eye(const OrbitCamera& c)
{
    return c.matrix.GetTranslation();
}

TEST(OrbitCamera, ResetPutsTheEyeAtTheDefaultLookingAtTheCentre)
{
    struct Case
    {
        vector3 eye, center;
    } cases[] = {
        {vector3(9, 9, 9), vector3(0, 0, 0)},
        {vector3(10, 10, 10), vector3(0, 0, 0)},
        {vector3(1, 2, -5), vector3(1, 0, 3)},
        {vector3(-4, 0.5f, 0), vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const OrbitCamera cam = At(c.eye, c.center);
        EXPECT_TRUE(Near(Eye(cam), c.eye, 1e-3f));
        // the camera looks along its -z axis
        vector3 toCenter = c.center - c.eye;
        toCenter.Normalize();
        // Row 2 of the matrix is the camera's z axis; negated, it must point from the eye to the
        // centre.
        const vector4 z = cam.matrix.GetRow(2);
        EXPECT_TRUE(Near(vector3(-z.x, -z.y, -z.z), toCenter, 1e-3f));
        EXPECT_NEAR((c.eye - c.center).Len(), cam.distance, 1e-4f);
    }
    // A default-constructed camera is expected to start with its eye at (9, 9, 9).
    EXPECT_TRUE(Near(OrbitCamera().defaultEye, vector3(9, 9, 9)));
}

TEST(OrbitCamera, ButtonsChooseOrbitPanOrZoomAndScalesFollowTheDistance)
{
    // Zoom and pan scale with the distance and have floors. The right button with left 1 adds 5 at
    // distance 20 but 0.5 at distance 1. The middle button pans 1.6 at distance 20 but 0.08 at
    // distance 0.5. With no button pressed, nothing changes.
    struct Case
    {
        const char* what;
        float distance;
        bool lmb, mmb, rmb;
        float left, down;
        float dTheta, dRho, dDistance, pan;
    } cases[] = {
        {"no button", 10, false, false, false, 1, 1, 0, 0, 0, 0},
        {"orbit", 10, true, false, false, 1, 2, -0.5f, 0.25f, 0, 0},
        {"zoom far", 20, false, false, true, 1, 0, 0, 0, 5.0f, 0},
        {"zoom near floor", 1, false, false, true, 1, 0, 0, 0, 0.5f, 0},
        {"zoom in", 20, false, false, true, 0, 1, 0, 0, -5.0f, 0},
        {"pan far", 20, false, true, false, 1, 0, 0, 0, 0, 1.6f},
        {"pan near floor", 0.5f, false, true, false, 1, 0, 0, 0, 0, 0.08f},
    };
    for (const Case& c : cases) {
        OrbitCamera cam = At(vector3(0, 0, c.distance), vector3(0, 0, 0));
        const float theta = cam.theta, rho = cam.rho;
        const vector3 center = cam.center;
        cam.lmb = c.lmb;
        cam.mmb = c.mmb;
        cam.rmb = c.rmb;
        cam.left = c.left;
        cam.down = c.down;
        cam.Update();
        EXPECT_NEAR(theta + c.dTheta, cam.theta, 1e-5f) << c.what;
        EXPECT_NEAR(rho + c.dRho, cam.rho, 1e-5f) << c.what;
        EXPECT_NEAR(c.distance + c.dDistance, cam.distance, 1e-4f) << c.what;
        // the pan goes along the camera's own x axis
        EXPECT_NEAR(c.pan, (cam.center - center).Len(), 1e-4f) << c.what;
    }
}

TEST(OrbitCamera, ZoomingThroughTheCentreMovesTheCentreToTheEye)
{
    OrbitCamera cam = At(vector3(0, 0, 2), vector3(0, 0, 0));
    cam.rmb = true;
    cam.down = 6; // zoom of -0.5 x 6
    // Down 6 at distance 2 zooms by 6 x -0.5 = -3, leaving distance -1, past the centre.
    cam.Update();
    EXPECT_NEAR(-1.0f, cam.distance, 1e-5f);
    const vector3 eye = Eye(cam);
    cam.down = 0;
    cam.Update(); // clamped: the centre is where the eye was
    EXPECT_EQ(0.0f, cam.distance);
    EXPECT_TRUE(Near(cam.center, eye, 1e-4f));
    EXPECT_TRUE(Near(Eye(cam), eye, 1e-4f));
    cam.left = 2; // and zooming out moves away from the new centre
    cam.Update();
    EXPECT_NEAR(1.0f, cam.distance, 1e-5f);
    EXPECT_NEAR(1.0f, (Eye(cam) - eye).Len(), 1e-4f);
}

TEST(OrbitCamera, ResetRequestReturnsToTheDefaults)
{
    OrbitCamera cam = At(vector3(3, 4, 5), vector3(0, 1, 0));
    cam.lmb = true;
    cam.left = 1;
    cam.Update();
    EXPECT_FALSE(Near(Eye(cam), vector3(3, 4, 5), 1e-2f));
    cam.lmb = false;
    // The reset flag is a one-shot request: Update clears it and puts the eye back at the default,
    // even after an orbit has moved it.
    cam.reset = true;
    cam.Update();
    EXPECT_FALSE(cam.reset);
    EXPECT_TRUE(Near(Eye(cam), vector3(3, 4, 5), 1e-3f));
}

} // namespace
