#ifndef K_WALKERWRITER_H
#define K_WALKERWRITER_H
//------------------------------------------------------------------------------
/**
    Writes a skinned two-joint character: a 0.6 x 1.2 x 0.4 body box on the
    root joint and a 0.5 head box on a second joint 1.2 above it, whose
    animation holds the bind pose in every state. The mesh (".kvx2") and
    the animation (".kanim2") go beside base; the skin animator
    "skinanimator" and the skin shape "skin" go into a transform node the
    caller saves as the character's object script.

        kWalkerWriter walker;
        walker.states = { { "idle" }, { "walk" } };
        kObjectNode root("ktransformnode");
        walker.Write(dir + "/chars/walker", root);
*/
#include "content/kobjectscript.h"

#include <string>
#include <vector>

class kWalkerWriter
{
public:
    struct State
    {
        std::string name;
        /// Keys of the state's one clip, all the bind pose.
        int numKeys = 2;
        float fadeIn = 0.0f;
    };

    /// Writes the mesh and the animation and fills root; animator, when
    /// given, receives the skin animator node (its states ended) for
    /// commands of the caller's own. False when a file could not be saved.
    bool Write(const std::string& base, kObjectNode& root, kObjectNode** animator = nullptr) const;

    std::vector<State> states;
    /// Name of the second joint.
    std::string headJoint = "head";
    /// Height of the body box's centre above the root.
    float bodyLift = 0.0f;
    /// Paints the body at (0.2, 0.2) and the head at (0.8, 0.8) of the
    /// texture.
    bool painted = false;
    /// The skin's "DiffMap0" when not empty.
    std::string texture;
    /// Gives the skin a white "MatDiffuse".
    bool whiteDiffuse = false;
};

#endif
