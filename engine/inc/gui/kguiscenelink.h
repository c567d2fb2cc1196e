#ifndef K_GUISCENELINK_H
#define K_GUISCENELINK_H
//------------------------------------------------------------------------------
/**
    @class kGuiSceneLink
    What the tool windows need of the scene: the node list that the
    graphics browser loads objects through, the Euler rotation of a
    transform node, the vector parameters of a shader node and the states
    of a skin animator. The default link uses the scene node list when one
    exists and the transform and shader nodes and skin animators
    themselves. Tests install their own link.
*/
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"

class kAnimState;
class kRoot;

class kGuiSceneLink
{
public:
    virtual ~kGuiSceneLink();

    /// The installed link, or the default one.
    static kGuiSceneLink* Instance();
    /// Installs a link (null: the default again); the caller keeps it alive.
    static void Install(kGuiSceneLink* link);

    //--- node list --------------------------------------------------------------
    virtual bool HasNodeList();
    /// Releases every loaded object and makes a fresh "/usr/scene".
    virtual void ClearNodeList();
    /// The "default" entry with the standard light.
    virtual void AddDefaultEntry();
    /// Loads an object file into a new entry under "/usr/scene".
    virtual void LoadObject(const char* path);

    //--- scene nodes --------------------------------------------------------------
    /// A transform node's rotation as Euler angles in radians; false when
    /// the object is no transform node.
    virtual bool GetEulerRotation(kRoot* transformNode, vector3& outAngles);
    /// Sets the rotation and marks the transform as changed.
    virtual void SetEulerRotation(kRoot* transformNode, const vector3& angles);
    /// A vector4 shader parameter by number; false when there is none.
    virtual bool GetShaderVector(kRoot* shaderNode, int param, vector4& outValue);
    virtual void SetShaderVector(kRoot* shaderNode, int param, const vector4& value);
    /// The animation states of a skin animator; 0 for another object.
    virtual int GetNumAnimStates(kRoot* skinAnimator);
    /// Null for another object or an index outside the states.
    virtual const kAnimState* GetAnimStateAt(kRoot* skinAnimator, int index);
};

#endif
