#ifndef K_GAMEARTLIST_H
#define K_GAMEARTLIST_H
//------------------------------------------------------------------------------
/**
    The game's art: every graphics resource, texture, skin brush and font
    that the tables, the levels and the game code name. The art generator
    makes exactly these, and the data generator names no other, so the two
    cannot drift apart (the data check holds the tables and levels to this
    list).

    Graphics resources are "gfxlib:<name>.k2". Sizes are the extents of the
    visible model in world units: x is the depth (the camera looks along
    +x), y is up, z runs along the level (the player flies toward +z, so
    enemies come from +z and face -z, which is also where their identity
    rotation must point them). The tables' collide boxes are these sizes.
    Characters are skinned and carry every state of kArtCharacterStates
    and the joints of kArtJoints; the states "shoot" and "death" carry the
    events of kArtCharacterEvents. Scenery may add a collide mesh
    "meshes:<name>_c_0.kvx2" (then it hurts the player it touches).

    Brush sizes are pixels on the reference display of 1024 x 768. The
    brushes make the game's skin: the art generator writes the Tcl script
    "export/gui/gameskin.tcl", which creates that skin with every brush of
    the list and makes it the current skin; the start-up script runs it when
    the GUI server opens, after the system skin. Fonts are created by the
    start-up script with the typeface and height given here.

    The art check compares against the art manifest "export/art/manifest.txt"
    that the art generator writes once its art is complete: one line
    "resource <name>", "texture <file>" or "brush <name>" per thing made.
*/

enum class kArtKind
{
    /// A skinned character (enemies, turrets, the player's planes, riders).
    Character,
    /// A plain model (bullets, items, props, weapon models).
    Object,
    /// Level scenery, static or looping.
    Scenery,
    /// A short visual effect, played and dropped.
    Effect,
    /// A particle effect whose emitters the game switches on and off.
    Particle,
};

struct kArtResource
{
    const char* name;
    kArtKind kind;
    /// Depth, height and length in world units.
    float x, y, z;
    /// What it shows.
    const char* look;
};

struct kArtImage
{
    /// A brush name, or a texture file with its assign.
    const char* name;
    int width, height;
    const char* look;
};

struct kArtFont
{
    const char* name;
    const char* typeface;
    int height;
    bool bold;
};

extern const kArtResource kArtResources[];
extern const int kArtResourcesSize;
extern const kArtImage kArtTextures[];
extern const int kArtTexturesSize;
extern const kArtImage kArtBrushes[];
extern const int kArtBrushesSize;
extern const kArtFont kArtFonts[];
extern const int kArtFontsSize;

/// The animation states of every character, and its event names.
extern const char* const kArtCharacterStates[];
extern const int kArtCharacterStatesSize;
extern const char* const kArtCharacterEvents[];
extern const int kArtCharacterEventsSize;
/// Joints the tables name as hardpoints.
extern const char* const kArtJoints[];
extern const int kArtJointsSize;
/// The scenery in the player's plane (grounds, roofs, rocks, towers): each
/// has a collide mesh "meshes:<name>_c_0.kvx2", a closed hull.
extern const char* const kArtCollidingScenery[];
extern const int kArtCollidingScenerySize;
/// How far a ground's hull lies below its drawn top.
const float kArtGroundSink = 1.0f;

/// A framed panel drawn on a full-screen page, in pixels of its 1024 x 768
/// picture: the screen's texts are laid out to sit inside it.
struct kArtPanel
{
    /// The page's brush.
    const char* name;
    int x0, y0, x1, y1;
};

extern const kArtPanel kArtPanels[];
extern const int kArtPanelsSize;

/// A full-screen page's title, lettered on its picture in the pages' one
/// gold title style, centred on (512, cy) of its 1024 x 768 picture.
struct kArtPageTitle
{
    /// The page's brush.
    const char* name;
    const char* text;
    int cy;
    /// The lettering's size in pixels.
    int size;
};

extern const kArtPageTitle kArtPageTitles[];
extern const int kArtPageTitlesSize;

/// One line of the help page: what the player does, and the keyboard key,
/// mouse action and controller input that do it (empty where none does).
/// The lines follow the game's input mappings in data/scripts/startup.tcl
/// and the controls table of the README.
struct kArtHelpControl
{
    const char* action;
    const char* keyboard;
    const char* mouse;
    const char* controller;
};

extern const kArtHelpControl kArtHelpControls[];
extern const int kArtHelpControlsSize;

/// The resource of that exact name, or null.
const kArtResource* kFindArtResource(const char* name);
/// The texture, brush or font of that exact name, or null.
const kArtImage* kFindArtTexture(const char* name);
const kArtImage* kFindArtBrush(const char* name);
const kArtFont* kFindArtFont(const char* name);
/// The panel on the page of that brush name, or null.
const kArtPanel* kFindArtPanel(const char* screen);
/// The title on the page of that brush name, or null.
const kArtPageTitle* kFindArtPageTitle(const char* screen);
/// True when the list holds that state, event or joint.
bool kIsArtCharacterState(const char* name);
bool kIsArtJoint(const char* name);
/// "character", "object", "scenery", "effect", "particle".
const char* kArtKindName(kArtKind kind);

#endif
