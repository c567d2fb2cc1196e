/*
 * Lays out one level. SetCameraPath sets the end and speed that CameraZ, TimeAtZ and ArrivalTime
 * use to convert between time and z. Place appends numbered objects, Follow samples a motion into
 * an absolute path with a key every KeyTime seconds, Override sets column values on one object,
 * and Take copies out the result. A seeded xorshift generator places things the same way on every
 * run.
 */
#include "klevelbuilder.h"
#include "content/kgamelayout.h"
#include "mathlib/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Xorshift never leaves a zero state, so a zero seed is replaced by a fixed nonzero one.
kDesignRandom::kDesignRandom(uint32_t seed) :
    state(seed ? seed : 0x9e3779b9u)
{
}

float kDesignRandom::Unit()
{
    // xorshift32: plenty for placing objects, and the same everywhere.
    this->state ^= this->state << 13;
    this->state ^= this->state >> 17;
    this->state ^= this->state << 5;
    // The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
    return float(this->state >> 8) / float(1u << 24);
}

float kDesignRandom::Range(float lo, float hi)
{
    return lo + (hi - lo) * this->Unit();
}

int kDesignRandom::Below(int n)
{
    // The min keeps the result below n if the float product rounds up to n.
    return std::min(n - 1, int(this->Unit() * float(n)));
}

//------------------------------------------------------------------------------
kLevelBuilder::kLevelBuilder(const std::string& file, uint32_t seed) :
    random(seed)
{
    this->data.file = file;
    const size_t colon = file.find(':');
    const std::string name = (colon == std::string::npos) ? file : file.substr(colon + 1);
    // For "levels:part1.lvl" the base name is "part1". Without a colon the whole file is used, and
    // without a dot nothing is cut off.
    this->baseName = name.substr(0, name.rfind('.'));
}

void kLevelBuilder::SetCameraPath(float endZ, float speed)
{
    this->cameraEndZ = endZ;
    this->cameraSpeed = speed;
    quaternion look;
    // The camera looks along its -z axis; turned about y it looks along +x.
    look.FromAxisAngle(vector3(0.0f, 1.0f, 0.0f), -float(M_PI) * 0.5f);
    kLevelWriter::Object& camera =
        this->Place("db:SideScrollCamera:Default SideScrollCamera", "camera", vector3(kGameLayout::CameraX, 0.0f, 0.0f));
    camera.rot = vector4(look.x, look.y, look.z, look.w);
    // The camera entity reads "animLoop" from its own attributes, not from
    // its row; without it the path starts over after its end, and a boss
    // part's camera left the arena (level files write bools as numbers).
    Override(camera, "animLoop", "0");
    // The path is sampled for one key past the trip. With endZ 600 and speed 20 it runs 30.5 s in
    // 62 keys, and CameraZ holds the last ones at z 600.
    this->Follow(camera, 0.0f, endZ / speed + KeyTime,
                 [this](float t) { return vector3(0.0f, 0.0f, this->CameraZ(t)); });
    this->data.paths.back().rotation = camera.rot;
}

float kLevelBuilder::CameraZ(float time) const
{
    return std::min(this->cameraEndZ, std::max(0.0f, time) * this->cameraSpeed);
}

float kLevelBuilder::TimeAtZ(float z) const
{
    return std::min(this->cameraEndZ, std::max(0.0f, z)) / this->cameraSpeed;
}

float kLevelBuilder::ArrivalTime(float z) const
{
    // An object is due when the camera is ScreenHalfZ plus 8 units short of it, so it still sits 8
    // units past the right edge. An object at z 255 with speed 20 is due at 200 / 20 = 10 s.
    return this->TimeAtZ(z - ScreenHalfZ - 8.0f);
}

//------------------------------------------------------------------------------
kLevelWriter::Object& kLevelBuilder::Place(const std::string& loc, const std::string& prefix, const vector3& pos)
{
    kLevelWriter::Object o;
    o.loc = loc;
    char number[16];
    // The counter is raised first, so names start at _001 and no two objects of one builder share
    // a number.
    snprintf(number, sizeof(number), "_%03d", ++this->numbered);
    o.name = prefix + number;
    o.pos = pos;
    this->data.objects.push_back(o);
    return this->data.objects.back();
}

void kLevelBuilder::Follow(kLevelWriter::Object& object, float start, float duration,
                           const std::function<vector3(float)>& motion)
{
    kLevelPath path;
    path.anim = this->AnimName(object.name);
    path.keyTime = KeyTime;
    // The start snaps down to a key. Start 3.2 with duration 2 gives key 6 and t0 3.0; then
    // ceil(2.2 / 0.5) + 1 = 6 keys from 3.0 to 5.5, so the last key lies at or past the end.
    path.startKey = int(std::floor(std::max(0.0f, start) / KeyTime));
    path.rotation = object.rot;
    const float t0 = float(path.startKey) * KeyTime;
    const int numKeys = std::max(2, int(std::ceil((start + duration - t0) / KeyTime)) + 1);
    for (int k = 0; k < numKeys; k++) {
        const vector3 d = motion(t0 + float(k) * KeyTime);
        path.points.push_back(vector3(object.pos.x + d.x, object.pos.y + d.y, object.pos.z + d.z));
    }
    object.anim = path.anim;
    this->data.paths.push_back(path);
}

void kLevelBuilder::Override(kLevelWriter::Object& object, const std::string& column, const std::string& value)
{
    // An object holds one value per column: a second override of a column replaces the first.
    for (kLevelWriter::Attr& a : object.attrs) {
        if (a.name == column) {
            a.value = value;
            return;
        }
    }
    object.attrs.push_back({ column, value });
}

void kLevelBuilder::AddLight(const kLevelWriter::Light& light)
{
    this->data.lights.push_back(light);
}

kLevelData kLevelBuilder::Take()
{
    return this->data;
}

std::string kLevelBuilder::AnimName(const std::string& objectName) const
{
    return "anims:levels/" + this->baseName + "/" + objectName + ".kanim2";
}
