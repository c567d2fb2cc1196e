// The object scripts and the game skin the build wrote, held to the art
// list: every resource's script reads back and names files that exist,
// every character carries the states, events and joints the game plays,
// the player's kites hold their heading in the loops they fly, and every
// brush lies on its texture, apart from the others, with art.
#include "artimage.h"
#include "artkit.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "content/kgameartlist.h"
#include "mathlib/kmath.h"
#include "mathlib/matrix44.h"
#include "mathlib/quaternion.h"
#include "mathlib/vector3.h"

#include <map>
#include <set>
#include <sstream>

namespace
{

class ArtScriptsTest : public ArtFixture
{
};

std::set<std::string> ManifestLines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.insert(line);
    }
    return lines;
}

/// The files a node names: meshes, animations and textures.
void NamedFiles(const ArtNode& node, std::vector<std::string>& out)
{
    for (const char* cmd : { "setmesh", "setanim" }) {
        for (const ArtCommand* c : node.All(cmd)) {
            out.push_back(c->args.at(0));
        }
    }
    for (const ArtCommand* c : node.All("settexture")) {
        out.push_back(c->args.at(1));
    }
}

/// The index of a character state by its name, -1 for none.
int StateIndex(const std::string& name)
{
    for (int s = 0; s < kArtCharacterStatesSize; s++) {
        if (name == kArtCharacterStates[s]) {
            return s;
        }
    }
    return -1;
}

/// The image as a picture, for a person to look at.
kCanvas Picture(const ArtImage& image)
{
    kCanvas c(image.width, image.height);
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            c.Set(x, y, x + 1, y + 1, kRgba{ p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f });
        }
    }
    return c;
}

} // namespace

TEST_F(ArtScriptsTest, EveryResourceHasAScriptWhoseFilesExist)
{
    const std::set<std::string> made = ManifestLines(this->Read("home:export/art/manifest.txt"));
    ASSERT_FALSE(made.empty()) << "the build writes export/art/manifest.txt";
    for (int i = 0; i < kArtResourcesSize; i++) {
        const kArtResource& r = kArtResources[i];
        EXPECT_TRUE(made.count(std::string("resource ") + r.name)) << r.name;
        const ArtScript script = this->Script(r.name);
        ASSERT_TRUE(script.root) << r.name;
        EXPECT_TRUE(script.problems.empty()) << r.name << ": " << script.problems.front();
        EXPECT_EQ("ktransformnode", script.topClass) << r.name;
        std::vector<const ArtNode*> nodes;
        script.root->Walk(nodes);
        int shown = 0;
        for (const ArtNode* n : nodes) {
            std::vector<std::string> files;
            NamedFiles(*n, files);
            for (const std::string& f : files) {
                EXPECT_TRUE(this->Exists(f)) << r.name << " names " << f;
            }
            // Links between nodes resolve.
            for (const char* link : { "setskinanimator", "addanimator" }) {
                for (const ArtCommand* c : n->All(link)) {
                    EXPECT_NE(nullptr, n->Resolve(c->args.at(0))) << r.name << ": " << n->name << " ." << link;
                }
            }
            shown += n->Last("setmesh") != nullptr;
        }
        // Only the empty effect shows nothing.
        EXPECT_EQ(std::string(r.name) == "effects/none", shown == 0) << r.name;
    }
    for (int i = 0; i < kArtTexturesSize; i++) {
        EXPECT_TRUE(made.count(std::string("texture ") + kArtTextures[i].name)) << kArtTextures[i].name;
        ArtImage image;
        std::string error;
        ASSERT_TRUE(ReadArtImage(kArtTextures[i].name, image, error)) << error;
        EXPECT_EQ(kArtTextures[i].width, image.width) << kArtTextures[i].name;
        EXPECT_EQ(kArtTextures[i].height, image.height) << kArtTextures[i].name;
    }
}

TEST_F(ArtScriptsTest, CharactersCarryEveryStateEventAndJointTheGamePlays)
{
    for (int i = 0; i < kArtResourcesSize; i++) {
        const kArtResource& r = kArtResources[i];
        if (r.kind != kArtKind::Character) {
            continue;
        }
        const ArtScript script = this->Script(r.name);
        ASSERT_TRUE(script.root) << r.name;
        const ArtNode* animator = script.root->Resolve("skinanimator");
        ASSERT_NE(nullptr, animator) << r.name;
        // States by index, in the list's order, each with a clip.
        const std::vector<const ArtCommand*> names = animator->All("setstatename");
        ASSERT_EQ(size_t(kArtCharacterStatesSize), names.size()) << r.name;
        for (int s = 0; s < kArtCharacterStatesSize; s++) {
            EXPECT_EQ(s, names[size_t(s)]->I(0)) << r.name;
            EXPECT_EQ(kArtCharacterStates[s], names[size_t(s)]->args.at(1)) << r.name;
        }
        EXPECT_EQ(size_t(kArtCharacterStatesSize), animator->All("setclip").size()) << r.name;
        // The shot leaves on "start" in the state "shoot".
        const int shoot = StateIndex("shoot");
        std::map<std::string, std::set<int>> events;
        for (const ArtCommand* c : animator->All("beginanimeventtrack")) {
            events[c->args.at(3)].insert(c->I(0));
        }
        EXPECT_TRUE(events["start"].count(shoot)) << r.name;
        for (const auto& e : events) {
            bool known = false;
            for (int k = 0; k < kArtCharacterEventsSize; k++) {
                known = known || e.first == kArtCharacterEvents[k];
            }
            EXPECT_TRUE(known) << r.name << " fires an unknown event " << e.first;
        }
        std::set<std::string> joints;
        for (const ArtCommand* c : animator->All("setjoint")) {
            joints.insert(c->args.back());
        }
        for (int j = 0; j < kArtJointsSize; j++) {
            EXPECT_TRUE(joints.count(kArtJoints[j])) << r.name << " lacks the joint " << kArtJoints[j];
        }
        // The skin's joint palette covers every joint.
        const ArtNode* skin = script.root->Resolve("skin");
        ASSERT_NE(nullptr, skin) << r.name;
        const ArtCommand* palette = skin->Last("beginjointpalette");
        ASSERT_NE(nullptr, palette) << r.name;
        EXPECT_EQ(int(joints.size()), palette->I(1)) << r.name;
    }
}

/// The looping states the plane flies in ("test" under everything, "idle"
/// as the other calm loop) bob it but keep its nose, +z, where it points:
/// no key frame of the body turns it by more than a few degrees.
TEST_F(ArtScriptsTest, ThePlayersKitesKeepTheirHeadingInTheirFlightLoops)
{
    const float MaxDegrees = 4.0f;
    for (const char* kite : { "pc/hero_red", "pc/hero", "pc/hero_silver" }) {
        const ArtScript script = this->Script(kite);
        ASSERT_TRUE(script.root) << kite;
        const ArtNode* animator = script.root->Resolve("skinanimator");
        ASSERT_NE(nullptr, animator) << kite;
        const ArtCommand* file = animator->Last("setanim");
        ASSERT_NE(nullptr, file) << kite;
        // The body is the first joint; its rotation is the group's second curve.
        ASSERT_EQ("root", animator->All("setjoint").at(0)->args.back()) << kite;
        kAnimation* anim = kAnimationServer::Instance()->NewMemoryAnimation(file->args.at(0).c_str());
        if (!anim->IsLoaded()) {
            anim->SetFilename(file->args.at(0).c_str());
            ASSERT_TRUE(anim->Load()) << file->args.at(0);
        }
        for (const char* state : { "test", "idle" }) {
            const int group = StateIndex(state);
            ASSERT_GE(group, 0) << state;
            ASSERT_LT(group, anim->GetNumGroups()) << kite;
            const kAnimation::Group& g = anim->GetGroupAt(group);
            float worst = 0.0f, at = 0.0f;
            for (int k = 0; k < 2 * g.GetNumKeys(); k++) {
                const float t = 0.5f * g.GetKeyTime() * float(k);
                vector4 keys[3];
                anim->SampleCurves(t, group, 0, 3, keys);
                matrix44 m;
                m.FromQuaternion(quaternion(keys[1].x, keys[1].y, keys[1].z, keys[1].w));
                const vector3 ahead(0.0f, 0.0f, 1.0f);
                const float degrees = kRadToDeg(AngleBetween(m.TransformNormal(ahead), ahead));
                if (degrees > worst) {
                    worst = degrees;
                    at = t;
                }
            }
            EXPECT_LE(worst, MaxDegrees) << kite << " \"" << state << "\" turns its nose away at " << at << " s";
        }
        anim->Release();
    }
}

TEST_F(ArtScriptsTest, EveryBrushLiesOnItsTextureApartFromTheOthersWithArt)
{
    const std::string script = this->Read("home:export/gui/gameskin.tcl");
    ASSERT_FALSE(script.empty()) << "the build writes export/gui/gameskin.tcl";
    const std::set<std::string> made = ManifestLines(this->Read("home:export/art/manifest.txt"));
    struct Brush
    {
        std::string texture;
        int x, y, w, h;
    };
    std::map<std::string, Brush> brushes;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string skin, name;
        Brush b;
        if ((words >> skin) && skin == "$skin.addbrush") {
            ASSERT_TRUE(words >> name >> b.texture >> b.x >> b.y >> b.w >> b.h) << line;
            EXPECT_TRUE(brushes.emplace(name, b).second) << name << " is defined twice";
        }
    }
    EXPECT_NE(std::string::npos, script.find("gui.setskin $skin")) << "the script makes its skin the current one";
    std::map<std::string, ArtImage> textures;
    std::map<std::string, std::vector<std::string>> onTexture;
    for (int i = 0; i < kArtBrushesSize; i++) {
        const kArtImage& want = kArtBrushes[i];
        EXPECT_TRUE(made.count(std::string("brush ") + want.name)) << want.name;
        auto it = brushes.find(want.name);
        ASSERT_NE(brushes.end(), it) << want.name << " is not in the skin";
        const Brush& b = it->second;
        EXPECT_EQ(want.width, b.w) << want.name;
        EXPECT_EQ(want.height, b.h) << want.name;
        const std::string file = "textures:gui/" + b.texture + ".dds";
        if (!textures.count(file)) {
            std::string error;
            ASSERT_TRUE(ReadArtImage(file, textures[file], error)) << error;
        }
        const ArtImage& t = textures[file];
        ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= t.width && b.y + b.h <= t.height) << want.name;
        // Something is drawn in the brush's middle row; the in-game windows'
        // brush lies over the level and is clear all over.
        const bool clear = std::string(want.name) == "black_alpha";
        int opaque = 0;
        for (int y = clear ? b.y : b.y + b.h / 2; y < (clear ? b.y + b.h : b.y + b.h / 2 + 1); y++) {
            for (int x = b.x; x < b.x + b.w; x++) {
                opaque += t.Alpha(x, y) > 0;
            }
        }
        if (clear) {
            EXPECT_EQ(0, opaque) << want.name << " shows over the level";
        } else {
            EXPECT_GT(opaque, 0) << want.name << " is empty";
        }
        for (const std::string& other : onTexture[b.texture]) {
            const Brush& o = brushes[other];
            const bool apart = b.x + b.w <= o.x || o.x + o.w <= b.x || b.y + b.h <= o.y || o.y + o.h <= b.y;
            EXPECT_TRUE(apart) << want.name << " overlaps " << other;
        }
        onTexture[b.texture].push_back(want.name);
    }
    // The atlas and the title page, kept for a person to look at.
    for (const char* name : { "game", "screens/mainmenu_bg" }) {
        const std::string file = std::string("textures:gui/") + name + ".dds";
        const std::string picture = std::string(name).substr(std::string(name).rfind('/') + 1);
        EXPECT_TRUE(Picture(textures[file]).SavePng(PictureDir() + "/skin_" + picture + ".png")) << name;
    }
}
