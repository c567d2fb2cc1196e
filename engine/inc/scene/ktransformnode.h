#ifndef K_TRANSFORMNODE_H
#define K_TRANSFORMNODE_H
//------------------------------------------------------------------------------
/**
    @class kTransformNode
    A scene node that places its subtree with a transform and opens a scene
    group for it. An inactive node leaves its whole subtree out of the scene;
    a lock-viewer node keeps its rotation and scale but sits at the eye.
    Euler angles are radians here and degrees in the script commands.
    SetMatrix sets the local matrix directly and locks it, so that the
    transform setters no longer change it until Unlock.

    Script class "ktransformnode".
*/
#include "mathlib/quaternion.h"
#include "mathlib/transform44.h"
#include "mathlib/vector3.h"
#include "scene/kscenenode.h"

class kTransformNode : public kSceneNode
{
public:
    enum Flag
    {
        Active = (1 << 0),
        LockViewer = (1 << 1),
    };

    kTransformNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// When active: BeginGroup, the children, EndGroup; otherwise nothing.
    void Attach(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    bool HasTransform() const override;
    bool RenderTransform(kSceneServer* sceneServer, kRenderContext* renderContext,
                         const matrix44& parentMatrix) override;

    void SetActive(bool b);
    bool GetActive() const;
    void SetLockViewer(bool b);
    bool GetLockViewer() const;

    void SetPosition(const vector3& v);
    const vector3& GetPosition() const;
    /// Radians.
    void SetEuler(const vector3& v);
    const vector3& GetEuler() const;
    void SetQuat(const quaternion& q);
    const quaternion& GetQuat() const;
    void SetScale(const vector3& v);
    const vector3& GetScale() const;
    void SetScalePivot(const vector3& p);
    const vector3& GetScalePivot() const;
    /// With balance the rotate-pivot translation becomes -p as well.
    void SetRotatePivot(const vector3& p, bool balance);
    const vector3& GetRotatePivot() const;
    bool HasScalePivot() const;
    bool HasRotatePivot() const;
    bool UsesEuler() const;

    /// Sets the local matrix as it is and marks it set (locked).
    void SetMatrix(const matrix44& m);
    /// True after SetMatrix until Unlock.
    bool IsMatrixSet() const;
    /// The transform's own values build the matrix again.
    void Unlock();
    /// The local matrix.
    const matrix44& GetTransform();

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    transform44 transform;
    uchar flags;
};

//------------------------------------------------------------------------------
inline void kTransformNode::SetActive(bool b)
{
    this->flags = uchar(b ? (this->flags | Active) : (this->flags & ~Active));
}

inline bool kTransformNode::GetActive() const
{
    return (this->flags & Active) != 0;
}

inline void kTransformNode::SetLockViewer(bool b)
{
    this->flags = uchar(b ? (this->flags | LockViewer) : (this->flags & ~LockViewer));
}

inline bool kTransformNode::GetLockViewer() const
{
    return (this->flags & LockViewer) != 0;
}

inline void kTransformNode::SetPosition(const vector3& v)
{
    this->transform.SetTranslation(v);
}

inline const vector3& kTransformNode::GetPosition() const
{
    return this->transform.GetTranslation();
}

inline void kTransformNode::SetEuler(const vector3& v)
{
    this->transform.SetEuler(v);
}

inline const vector3& kTransformNode::GetEuler() const
{
    return this->transform.GetEuler();
}

inline void kTransformNode::SetQuat(const quaternion& q)
{
    this->transform.SetQuat(q);
}

inline const quaternion& kTransformNode::GetQuat() const
{
    return this->transform.GetQuat();
}

inline void kTransformNode::SetScale(const vector3& v)
{
    this->transform.SetScale(v);
}

inline const vector3& kTransformNode::GetScale() const
{
    return this->transform.GetScale();
}

inline void kTransformNode::SetScalePivot(const vector3& p)
{
    this->transform.SetScalePivot(p);
}

inline const vector3& kTransformNode::GetScalePivot() const
{
    return this->transform.GetScalePivot();
}

inline void kTransformNode::SetRotatePivot(const vector3& p, bool balance)
{
    this->transform.SetRotatePivot(p, balance);
}

inline const vector3& kTransformNode::GetRotatePivot() const
{
    return this->transform.GetRotatePivot();
}

inline bool kTransformNode::HasScalePivot() const
{
    return this->transform.HasScalePivotFlag();
}

inline bool kTransformNode::HasRotatePivot() const
{
    return this->transform.HasRotatePivotFlag();
}

inline bool kTransformNode::UsesEuler() const
{
    return this->transform.IsEuler();
}

inline bool kTransformNode::IsMatrixSet() const
{
    return this->transform.IsLocked();
}

inline const matrix44& kTransformNode::GetTransform()
{
    return this->transform.GetMatrix();
}

#endif
