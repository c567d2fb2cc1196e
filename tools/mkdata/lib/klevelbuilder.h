#ifndef K_LEVELBUILDER_H
#define K_LEVELBUILDER_H
//------------------------------------------------------------------------------
/**
    Builds one level: the camera's path toward +z, objects placed along it
    and the paths they follow. Everything happens in the plane x = 0, where
    the player flies 80 units in front of the camera; the screen there
    reaches about 47 units left and right of the camera and 33 up and down.

    Object paths are absolute and run on the level's clock, which starts
    with the level: a path waits at its first point until its object is
    due, so an enemy starts its manoeuvre when the camera brings it near,
    wherever the level places it. Names of objects are the prefix and a
    running number.
*/
#include "kgamedata.h"

#include <cstdint>
#include <functional>
#include <string>

/// A small seeded generator: the same level comes out of every run.
class kDesignRandom
{
public:
    explicit kDesignRandom(uint32_t seed);
    /// In [0, 1).
    float Unit();
    /// In [lo, hi).
    float Range(float lo, float hi);
    /// In [0, n).
    int Below(int n);

private:
    uint32_t state;
};

class kLevelBuilder
{
public:
    /// The half extents of the visible screen at the player's depth.
    static constexpr float ScreenHalfZ = 47.0f;
    static constexpr float ScreenHalfY = 33.0f;
    static constexpr float KeyTime = 0.5f;

    /// A level "levels:" + file; its anims go to "anims:levels/<base name>/".
    kLevelBuilder(const std::string& file, uint32_t seed);

    //--- the camera -------------------------------------------------------------
    /// The camera flies from z 0 to endZ at speed units per second and
    /// stays there.
    void SetCameraPath(float endZ, float speed);
    float CameraZ(float time) const;
    /// When the camera reaches z; past its end, the time it stops.
    float TimeAtZ(float z) const;
    /// When an object at z comes into view from the right.
    float ArrivalTime(float z) const;

    //--- objects ----------------------------------------------------------------
    /// Places an object; the reference lives until the next Place.
    kLevelWriter::Object& Place(const std::string& loc, const std::string& prefix, const vector3& pos);
    /// Gives an object a path from its position: motion(t) is its offset at
    /// the level's time t, sampled from start for duration seconds; before
    /// and after, the object waits at the first and the last point.
    void Follow(kLevelWriter::Object& object, float start, float duration,
                const std::function<vector3(float)>& motion);
    /// Sets a column override.
    static void Override(kLevelWriter::Object& object, const std::string& column, const std::string& value);
    void AddLight(const kLevelWriter::Light& light);

    kDesignRandom& Random() { return this->random; }
    const std::string& GetFile() const { return this->data.file; }
    /// The finished level.
    kLevelData Take();

private:
    std::string AnimName(const std::string& objectName) const;

    kLevelData data;
    std::string baseName;
    kDesignRandom random;
    float cameraEndZ = 0.0f;
    float cameraSpeed = 1.0f;
    int numbered = 0;
};

#endif
