/*
 * Turns a parsed composite XML document into a Composite with its rigid bodies, shapes and joints,
 * or into a one-line reason for refusing it. Load reads the file and passes the document to Read,
 * which hands it to a fresh CompositeReader. The reader checks the root's announced counts against
 * its children, creates the composite, then reads each body with its shapes and each joint in
 * document order, adding them as it goes. Any refusal makes the reader return null at once, and
 * only the first reason is kept.
 */
#include "physics/xmlcompositeloader.h"
#include "physics/balljoint.h"
#include "physics/boxshape.h"
#include "physics/capsuleshape.h"
#include "physics/composite.h"
#include "physics/hinge2joint.h"
#include "physics/hingejoint.h"
#include "physics/materialtable.h"
#include "physics/ragdoll.h"
#include "physics/server.h"
#include "physics/sliderjoint.h"
#include "physics/sphereshape.h"
#include "physics/universaljoint.h"
#include "loader/xmlnodeparser.h"
#include "mathlib/kmath.h"
#include "xml/kxmldocument.h"

#include <tinyxml.h>

#include <cstring>

namespace Physics
{

namespace
{

// These names must match the kinds ReadJoint and ReadShape dispatch on; an element with any other
// name is refused while its parent's children are counted.
const char* const JointElements[] = {"BallAndSocket", "Hinge", "UniversalJoint", "Slider", "Hinge2"};
const char* const ShapeElements[] = {"BoxShape", "SphereShape", "CapsuleShape"};

// N is deduced from the array, so a name added to either list is checked without further change.
template<size_t N>
bool
IsOneOf(const char* value, const char* const (&names)[N])
{
    for (const char* name : names) {
        if (0 == strcmp(value, name)) {
            return true;
        }
    }
    return false;
}

/// One file being read; the first refusal stops it.
class CompositeReader
{
public:
    // The error is only written while empty, so one reader serves one read.
    explicit CompositeReader(const kString& n) : name(n) {}

    Ptr<Composite> Read(const TiXmlElement* root);
    const kString& GetError() const { return this->error; }

private:
    /// Counts the children of a kind; false (refused) for an unknown kind.
    bool CountChildren(const TiXmlElement* parent, const char* bodyKind, int& outBodies, int& outOthers);
    bool ReadBody(const TiXmlElement* e);
    Shape* ReadShape(const TiXmlElement* e);
    /// Builds a joint and adds it to the composite.
    bool ReadJoint(const TiXmlElement* e);
    bool ReadAxisParams(Loader::XmlNodeParser& p, int index, const vector3& axis, AxisParams& out);
    /// The body named by the attribute, null when it is absent.
    bool ReadJointBody(Loader::XmlNodeParser& p, const char* attr, RigidBody*& outBody);
    /// Records the first refusal.
    bool Refuse(const TiXmlElement* e, const char* what);
    /// Turns an unreadable attribute into a refusal.
    bool Check(const Loader::XmlNodeParser& p);

    kString name;
    kString error;
    Ptr<Composite> composite;
};

//------------------------------------------------------------------------------
bool
CompositeReader::Refuse(const TiXmlElement* e, const char* what)
{
    // Only the first reason is kept, so the message names the element that failed first; returning
    // false lets callers return the call directly.
    if (this->error.IsEmpty()) {
        this->error.Format("XmlCompositeLoader: '%s': <%s> at line %d: %s", this->name.Get(), e->Value(), e->Row(),
                           what);
    }
    return false;
}

bool
CompositeReader::Check(const Loader::XmlNodeParser& p)
{
    // Called after a batch of Get calls on the parser, so a failure in any of them ends up here.
    if (!p.IsValid() && this->error.IsEmpty()) {
        this->error.Format("XmlCompositeLoader: '%s': %s", this->name.Get(), p.GetError().Get());
    }
    return p.IsValid();
}

//------------------------------------------------------------------------------
bool
CompositeReader::CountChildren(const TiXmlElement* parent, const char* bodyKind, int& outBodies, int& outOthers)
{
    outBodies = 0;
    outOthers = 0;
    // bodyKind picks the level: "RigidBody" counts a composite's bodies and joints, while anything
    // else counts a body's shapes into outOthers and leaves outBodies at 0. Example: a root
    // holding two RigidBody and one Hinge gives 2 and 1.
    const bool isRoot = 0 == strcmp(bodyKind, "RigidBody");
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (isRoot && 0 == strcmp(e->Value(), "RigidBody")) {
            outBodies++;
        } else if (isRoot ? IsOneOf(e->Value(), JointElements) : IsOneOf(e->Value(), ShapeElements)) {
            outOthers++;
        } else {
            // The first child of an unknown kind stops the count, and its element and line go into
            // the reason.
            return this->Refuse(e, isRoot ? "is neither a body nor a joint" : "is not a shape");
        }
    }
    return true;
}

//------------------------------------------------------------------------------
Ptr<Composite>
CompositeReader::Read(const TiXmlElement* root)
{
    // A missing root or one with another name gets its own message, as there is no element to
    // place it at.
    if (!root || 0 != strcmp(root->Value(), "Composite")) {
        this->error.Format("XmlCompositeLoader: not a Composite xml file '%s'", this->name.Get());
        return Ptr<Composite>();
    }
    Loader::XmlNodeParser p(root);
    // Any type other than "ragdoll", including none, makes a plain composite; absent counts
    // default to 0.
    const bool isRagdoll = p.GetString("type", "") == "ragdoll";
    const int numBodies = p.GetInt("numBodies", 0);
    const int numJoints = p.GetInt("numJoints", 0);
    int bodies = 0;
    int joints = 0;
    if (!this->Check(p) || !this->CountChildren(root, "RigidBody", bodies, joints)) {
        return Ptr<Composite>();
    }
    // Example: numBodies 3 with two RigidBody children is refused here, before any composite is
    // created.
    if (numBodies != bodies || numJoints != joints) {
        kString what;
        what.Format("announces %d bodies and %d joints but holds %d and %d", numBodies, numJoints, bodies, joints);
        this->Refuse(root, what.Get());
        return Ptr<Composite>();
    }

    Server* server = Server::Instance();
    // From here on, a refusal returns null with the composite only partly filled.
    this->composite = isRagdoll ? server->CreateRagdoll() : server->CreateComposite();
    k_assert(this->composite->IsA(Composite::RTTI));
    // Begin and End for bodies or joints are called only when that count is above 0, and the count
    // has already been checked against the children.
    if (numBodies > 0) {
        this->composite->BeginBodies(numBodies);
    }
    if (numJoints > 0) {
        this->composite->BeginJoints(numJoints);
    }
    // Bodies are added as they are read, so a joint can only name bodies that come before it.
    // CountChildren has already refused other names, so anything that is not a RigidBody is a
    // joint.
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (0 == strcmp(e->Value(), "RigidBody")) {
            if (!this->ReadBody(e)) {
                return Ptr<Composite>();
            }
        } else if (!this->ReadJoint(e)) {
            return Ptr<Composite>();
        }
    }
    if (numBodies > 0) {
        this->composite->EndBodies();
    }
    if (numJoints > 0) {
        this->composite->EndJoints();
    }
    return this->composite;
}

//------------------------------------------------------------------------------
bool
CompositeReader::ReadBody(const TiXmlElement* e)
{
    Loader::XmlNodeParser p(e);
    // rot is a quaternion x y z w that defaults to no rotation.
    const kString bodyName = p.GetString("name", "unnamed");
    const bool jointCollide = p.GetBool("jointCollide", false);
    const int numShapes = p.GetInt("numShapes", 0);
    const vector3 pos = p.GetVector3("pos", vector3(0, 0, 0));
    vector4 rot = p.GetVector4("rot", vector4(0, 0, 0, 1));
    int shapes = 0;
    int unused = 0;
    // For a body, CountChildren counts shapes into the last argument and leaves the first at 0,
    // hence unused.
    if (!this->Check(p) || !this->CountChildren(e, "Shape", unused, shapes)) {
        return false;
    }
    if (numShapes != shapes) {
        kString what;
        what.Format("announces %d shapes but holds %d", numShapes, shapes);
        return this->Refuse(e, what.Get());
    }
    // A zero quaternion has no direction to normalize to. Any other length is scaled to 1, so "0 0
    // 0 2" means no rotation.
    if (rot.Len() < 1e-6f) {
        return this->Refuse(e, "has a zero rotation");
    }
    rot.Normalize();

    Ptr<RigidBody> body = Server::Instance()->CreateRigidBody();
    k_assert(body != 0);
    body->SetName(bodyName.Get());
    body->SetJointCollide(jointCollide);
    body->SetLinkName(RigidBody::ModelNode, p.GetString("model", "").Get());
    body->SetLinkName(RigidBody::ShadowNode, p.GetString("shadow", "").Get());
    body->SetLinkName(RigidBody::JointNode, p.GetString("joint", "").Get());
    // Rotation first, then translation by pos.
    matrix44 initial;
    initial.FromQuaternion(quaternion(rot.x, rot.y, rot.z, rot.w));
    initial.Translate(pos);
    body->SetInitialTransform(initial);
    // The shape count passed here equals the children, as checked above. The first refused shape
    // ends the body before EndShapes or AddBody.
    body->BeginShapes(numShapes);
    for (const TiXmlElement* s = e->FirstChildElement(); s; s = s->NextSiblingElement()) {
        Shape* shape = this->ReadShape(s);
        if (!shape) {
            return false;
        }
        body->AddShape(shape);
    }
    body->EndShapes();
    this->composite->AddBody(body);
    return true;
}

//------------------------------------------------------------------------------
Shape*
CompositeReader::ReadShape(const TiXmlElement* e)
{
    Loader::XmlNodeParser p(e);
    // Attributes that do not apply to the kind are not read and get neutral values: a sphere takes
    // no rotation, a box takes radius and length 1, a sphere takes length 1 and a sphere or
    // capsule takes size 1, so the size checks below pass for them.
    const bool isSphere = 0 == strcmp(e->Value(), "SphereShape");
    const bool isBox = 0 == strcmp(e->Value(), "BoxShape");
    const vector3 pos = p.GetVector3("pos", vector3(0, 0, 0));
    vector4 rot = isSphere ? vector4(0, 0, 0, 1) : p.GetVector4("rot", vector4(0, 0, 0, 1));
    const vector3 euler = isSphere ? vector3(0, 0, 0) : p.GetVector3("euler", vector3(0, 0, 0));
    const vector3 size = isBox ? p.GetVector3("size", vector3(1, 1, 1)) : vector3(1, 1, 1);
    const float radius = isBox ? 1.0f : p.GetFloat("radius", 1.0f);
    const float length = (isBox || isSphere) ? 1.0f : p.GetFloat("length", 1.0f);
    const kString mat = p.GetString("mat", "Metal");
    if (!this->Check(p)) {
        return nullptr;
    }
    // StringToMaterial gives -1 for a name it does not know; an absent mat means "Metal".
    const int material = MaterialTable::StringToMaterial(mat.Get());
    if (-1 == material) {
        kString what;
        what.Format("names the unknown material '%s'", mat.Get());
        this->Refuse(e, what.Get());
        return nullptr;
    }
    if (rot.Len() < 1e-6f) {
        this->Refuse(e, "has a zero rotation");
        return nullptr;
    }
    rot.Normalize();
    // Length may be 0, while size and radius must be above 0.
    if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f || radius <= 0.0f || length < 0.0f) {
        this->Refuse(e, "has a size that is not positive");
        return nullptr;
    }
    // Beyond this the shape's mass and inertia overflow and the simulation
    // stops on a broken rotation.
    const float MaxSize = 1.0e6f;
    if (size.x > MaxSize || size.y > MaxSize || size.z > MaxSize || radius > MaxSize || length > MaxSize) {
        this->Refuse(e, "has a size larger than 1000000");
        return nullptr;
    }

    // The quaternion comes first, then the euler angles in degrees about x, y and z in that order,
    // then the translation. Example: with rot absent, euler "90 0 0" gives a quarter turn about x.
    matrix44 m;
    m.FromQuaternion(quaternion(rot.x, rot.y, rot.z, rot.w));
    m.RotateX(kDegToRad(euler.x));
    m.RotateY(kDegToRad(euler.y));
    m.RotateZ(kDegToRad(euler.z));
    m.Translate(pos);
    Server* server = Server::Instance();
    if (isBox) {
        return server->CreateBoxShape(m, material, size);
    }
    if (isSphere) {
        return server->CreateSphereShape(m, material, radius);
    }
    return server->CreateCapsuleShape(m, material, radius, length);
}

//------------------------------------------------------------------------------
bool
CompositeReader::ReadJointBody(Loader::XmlNodeParser& p, const char* attr, RigidBody*& outBody)
{
    // An absent attribute is no error; that end of the joint is left null.
    outBody = nullptr;
    if (!p.HasAttr(attr)) {
        return true;
    }
    const kString bodyName = p.GetString(attr, "");
    // Only bodies already added count, so the name of a later body is refused like an unknown one.
    if (!this->composite->HasBodyWithName(bodyName)) {
        kString what;
        what.Format("names the body '%s', which no body before it has", bodyName.Get());
        return this->Refuse(p.GetElement(), what.Get());
    }
    outBody = this->composite->GetBodyByName(bodyName);
    return true;
}

//------------------------------------------------------------------------------
/**
    Stops and the motor velocity are given in degrees; absent values are 0,
    also for the fudge factor and the stop error reduction.
*/
bool
CompositeReader::ReadAxisParams(Loader::XmlNodeParser& p, int index, const vector3& axis, AxisParams& out)
{
    kString attr;
    // Attribute names are the stem followed by the axis index; for example, index 1 reads
    // "lostop1" and "vel1".
    const auto number = [&](const char* stem) {
        attr.Format("%s%d", stem, index);
        return p.GetFloat(attr.Get(), 0.0f);
    };
    const auto present = [&](const char* stem) {
        attr.Format("%s%d", stem, index);
        return p.HasAttr(attr.Get());
    };
    out = AxisParams();
    out.axis = axis;
    // A stop is enabled by its attribute being present, not by its value: lostop0="0" enables a
    // stop at 0 radians, while leaving it out disables it.
    out.loStopEnabled = present("lostop");
    out.loStop = kDegToRad(number("lostop"));
    out.hiStopEnabled = present("histop");
    out.hiStop = kDegToRad(number("histop"));
    // Velocity is converted from degrees like the stops; fmax, fudge, bounce and the cfm and erp
    // values are taken as they stand.
    out.velocity = kDegToRad(number("vel"));
    out.fmax = number("fmax");
    out.fudgeFactor = number("fudge");
    out.bounce = number("bounce");
    out.cfm = number("cfm");
    out.stopErp = number("stopErp");
    out.stopCfm = number("stopCfm");
    // Unreadable numbers are reported before the zero-axis check, as the axis came from the same
    // parser.
    if (!this->Check(p)) {
        return false;
    }
    // The axis need not be unit length; only one shorter than 1e-6 is refused.
    if (axis.Len() < 1e-6f) {
        return this->Refuse(p.GetElement(), "has a zero axis");
    }
    return true;
}

//------------------------------------------------------------------------------
bool
CompositeReader::ReadJoint(const TiXmlElement* e)
{
    Loader::XmlNodeParser p(e);
    RigidBody* body1 = nullptr;
    RigidBody* body2 = nullptr;
    // Both ends are looked up before anything is built, so an unknown body name creates no joint.
    if (!this->ReadJointBody(p, "body1", body1) || !this->ReadJointBody(p, "body2", body2)) {
        return false;
    }
    // Two absent bodies pass here; only Hinge2 below demands both.
    if (body1 && body1 == body2) {
        return this->Refuse(e, "joins a body with itself");
    }
    const vector3 anchor = p.GetVector3("anchor", vector3(0, 0, 0));
    const kString kind = e->Value();
    Server* server = Server::Instance();
    Ptr<Joint> joint;
    AxisParams axis0;
    AxisParams axis1;
    if (kind == "BallAndSocket") {
        BallJoint* ball = server->CreateBallJoint();
        joint = ball;
        ball->SetAnchor(anchor);
    } else if (kind == "Hinge") {
        HingeJoint* hinge = server->CreateHingeJoint();
        joint = hinge;
        hinge->SetAnchor(anchor);
        // A hinge without an axis turns about y.
        if (!this->ReadAxisParams(p, 0, p.GetVector3("axis", vector3(0, 1, 0)), axis0)) {
            return false;
        }
        hinge->SetAxisParams(axis0);
    } else if (kind == "Slider") {
        SliderJoint* slider = server->CreateSliderJoint();
        joint = slider;
        // A slider without an axis is accepted with a printed line and slides along x.
        if (!p.HasAttr("axis")) {
            kPrintf("XmlCompositeLoader: '%s': <Slider> at line %d has no axis; it slides along x\n", this->name.Get(),
                    e->Row());
        }
        if (!this->ReadAxisParams(p, 0, p.GetVector3("axis", vector3(1, 0, 0)), axis0)) {
            return false;
        }
        slider->SetAxisParams(axis0);
    } else {
        // kind can only be one of JointElements here, so this branch handles exactly
        // UniversalJoint and Hinge2.
        const bool isHinge2 = kind == "Hinge2";
        if (isHinge2 && (!body1 || !body2)) {
            return this->Refuse(e, "needs two bodies");
        }
        if (!this->ReadAxisParams(p, 0, p.GetVector3("axis1", vector3(0, 0, 1)), axis0) ||
            !this->ReadAxisParams(p, 1, p.GetVector3("axis2", vector3(0, 1, 0)), axis1)) {
            return false;
        }
        // The copies are normalized so the test depends on direction alone, and both axes passed
        // the zero check, so Normalize has a length to divide by. Example: (0, 0, 1) and (0, 0, 2)
        // normalize alike, their cross product is 0 and the joint is refused.
        vector3 a(axis0.axis);
        vector3 b(axis1.axis);
        a.Normalize();
        b.Normalize();
        if (Cross(a, b).Len() < 1e-6f) {
            return this->Refuse(e, "has parallel axes");
        }
        if (isHinge2) {
            Hinge2Joint* hinge2 = server->CreateHinge2Joint();
            joint = hinge2;
            hinge2->SetAnchor(anchor);
            hinge2->SetAxisParams(0, axis0);
            hinge2->SetAxisParams(1, axis1);
            // Suspension values default to 0 when absent.
            hinge2->SetSuspensionErp(p.GetFloat("suspERP", 0.0f));
            hinge2->SetSuspensionCfm(p.GetFloat("suspCFM", 0.0f));
        } else {
            UniversalJoint* universal = server->CreateUniversalJoint();
            joint = universal;
            universal->SetAnchor(anchor);
            universal->SetAxisParams(0, axis0);
            universal->SetAxisParams(1, axis1);
        }
    }
    // This catches unreadable anchor, axis or suspension attributes read after the joint was
    // created; a refused joint is not added to the composite.
    if (!this->Check(p)) {
        return false;
    }
    // The bodies are set only once every attribute has been read.
    joint->SetBodies(body1, body2);
    joint->SetLinkName(p.GetString("joint", ""));
    this->composite->AddJoint(joint);
    return true;
}

} // namespace

//------------------------------------------------------------------------------
Ptr<Composite>
XmlCompositeLoader::Load(const kString& name) const
{
    k_assert(!name.IsEmpty());
    TiXmlDocument doc;
    // Names are resolved under the physics: assign with .xml appended; for example, "car" reads
    // "physics:car.xml".
    if (!kXmlLoadDocument(doc, kString("physics:") + name + ".xml")) {
        kError("XmlCompositeLoader: error opening '%s': %s\n", name.Get(), kXmlErrorText(doc).Get());
    }
    kString error;
    Ptr<Composite> composite = this->Read(doc, name, error);
    // A refused file also goes through kError, with the reader's reason as the message.
    if (!composite.isvalid()) {
        kError("%s\n", error.Get());
    }
    return composite;
}

//------------------------------------------------------------------------------
Ptr<Composite>
XmlCompositeLoader::Read(const TiXmlDocument& doc, const kString& name, kString& outError) const
{
    // A fresh reader per call keeps one file's reason from carrying over into the next.
    CompositeReader reader(name);
    Ptr<Composite> composite = reader.Read(doc.RootElement());
    outError = reader.GetError();
    return composite;
}

} // namespace Physics
