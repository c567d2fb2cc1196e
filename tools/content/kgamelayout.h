#ifndef K_GAMELAYOUT_H
#define K_GAMELAYOUT_H
//------------------------------------------------------------------------------
/**
    Where the generated levels put what the side-scroll camera sees, in the
    frame of the plane the player flies in (x away from the camera, y up).
    The level generator places things by these, and the scenery art is cut
    to what they let the camera see.
*/
namespace kGameLayout
{

/// The camera's depth.
constexpr float CameraX = -80.0f;
/// How far the player's plane dives away from the camera at most.
constexpr float MaxPlayerDepth = 3.0f;
/// The ground's top and the roof's bottom.
constexpr float GroundTop = -28.0f;
constexpr float CeilingBottom = 28.0f;
/// The backdrop panels' depth, and how far their bottom lies below the
/// ground's top.
constexpr float BackdropX = 150.0f;
constexpr float BackdropSink = 8.0f;
/// The skies' depth and the height of their middle.
constexpr float SkyX = 500.0f;
constexpr float SkyY = 20.0f;

} // namespace kGameLayout
#endif
