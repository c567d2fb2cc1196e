#ifndef K_COMPOSITEWRITER_H
#define K_COMPOSITEWRITER_H
//------------------------------------------------------------------------------
/**
    Writes physics composite files: a "Composite" element with "RigidBody"
    elements, their shape elements and joint elements, in the order they
    were added. Attribute values are texts as the file holds them (numbers
    and vectors as "1 2 3", angles in degrees). The counts "numBodies",
    "numJoints" and each body's "numShapes" are written from what was added
    unless an attribute of that name is given, so broken files can be made
    too.

        kCompositeWriter w;
        w.Body({{"name", "chassis"}, {"pos", "0 1 0"}});
        w.Shape("BoxShape", {{"size", "2 0.5 1"}, {"mat", "Metal"}});
        w.Joint("Hinge", {{"body1", "chassis"}, {"lostop0", "-45"}});
        w.Save(dir / "cart.xml");
*/
#include <string>
#include <utility>
#include <vector>

class kCompositeWriter
{
public:
    typedef std::vector<std::pair<std::string, std::string>> Attrs;

    /// Attributes of the "Composite" element, such as {"type", "ragdoll"}.
    kCompositeWriter& Root(const Attrs& attrs);
    /// Starts a body.
    kCompositeWriter& Body(const Attrs& attrs);
    /// A shape element ("BoxShape", "SphereShape", "CapsuleShape" or any
    /// other name) of the last body.
    kCompositeWriter& Shape(const std::string& element, const Attrs& attrs);
    /// A joint element ("Hinge" and so on) after what was added so far.
    kCompositeWriter& Joint(const std::string& element, const Attrs& attrs);
    /// Text inserted as it is after what was added so far.
    kCompositeWriter& Raw(const std::string& xml);

    /// The whole document, with an XML declaration.
    std::string ToString() const;
    /// Writes the document to a file; false when that fails.
    bool Save(const std::string& path) const;

private:
    struct Element
    {
        std::string name;
        Attrs attrs;
        std::vector<Element> children;
        /// Written as it is when not empty.
        std::string raw;
    };

    static std::string Attributes(const Attrs& attrs);
    /// attrs with the count added unless an attribute of that name is there.
    static Attrs WithCount(const Attrs& attrs, const char* name, size_t count);

    Attrs rootAttrs;
    std::vector<Element> elements;
};

#endif
