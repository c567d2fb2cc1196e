/*
 * Collects a physics composite document in memory and renders it on demand. Body and Joint append
 * top-level elements in call order, Shape attaches to the body added last, and Raw appends text
 * that is written untouched. ToString walks the list once to count bodies and joints, then again
 * to emit the XML, filling in any count attribute that was not given.
 */
#include "content/kcompositewriter.h"
#include "content/kspreadsheetwriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

kCompositeWriter& kCompositeWriter::Root(const Attrs& attrs)
{
    this->rootAttrs = attrs;
    return *this;
}

kCompositeWriter& kCompositeWriter::Body(const Attrs& attrs)
{
    this->elements.push_back({"RigidBody", attrs, {}, ""});
    return *this;
}

kCompositeWriter& kCompositeWriter::Shape(const std::string& element, const Attrs& attrs)
{
    // A shape can only attach to the element added last, so a shape before any body, or after a
    // joint or raw text, stops the generator instead of landing in the wrong place.
    if (this->elements.empty() || this->elements.back().name != "RigidBody") {
        fprintf(stderr, "kCompositeWriter: a shape needs a body before it\n");
        abort();
    }
    this->elements.back().children.push_back({element, attrs, {}, ""});
    return *this;
}

kCompositeWriter& kCompositeWriter::Joint(const std::string& element, const Attrs& attrs)
{
    this->elements.push_back({element, attrs, {}, ""});
    return *this;
}

kCompositeWriter& kCompositeWriter::Raw(const std::string& xml)
{
    this->elements.push_back({"", {}, {}, xml});
    return *this;
}

std::string kCompositeWriter::Attributes(const Attrs& attrs)
{
    std::string text;
    for (const auto& a : attrs) {
        // Only values are escaped; attribute names are written exactly as given.
        text += " " + a.first + "=\"" + kSpreadsheetWriter::Escape(a.second) + "\"";
    }
    return text;
}

kCompositeWriter::Attrs kCompositeWriter::WithCount(const Attrs& attrs, const char* name, size_t count)
{
    for (const auto& a : attrs) {
        if (a.first == name) {
            return attrs;
        }
    }
    Attrs counted = attrs;
    counted.emplace_back(name, std::to_string(count));
    return counted;
}

std::string kCompositeWriter::ToString() const
{
    size_t bodies = 0;
    size_t joints = 0;
    for (const Element& e : this->elements) {
        // Raw entries have an empty name, so they count as neither bodies nor joints; for example
        // Body, Shape, Raw, Hinge gives numBodies 1 and numJoints 1.
        if (e.name == "RigidBody") {
            bodies++;
        } else if (!e.name.empty()) {
            joints++;
        }
    }
    const Attrs root = WithCount(WithCount(this->rootAttrs, "numBodies", bodies), "numJoints", joints);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Composite" + Attributes(root) + ">\n";
    for (const Element& e : this->elements) {
        if (!e.raw.empty()) {
            text += e.raw + "\n";
        } else if (e.name == "RigidBody") {
            text += "  <RigidBody" + Attributes(WithCount(e.attrs, "numShapes", e.children.size())) + ">\n";
            for (const Element& s : e.children) {
                text += "    <" + s.name + Attributes(s.attrs) + "/>\n";
            }
            text += "  </RigidBody>\n";
        } else {
            text += "  <" + e.name + Attributes(e.attrs) + "/>\n";
        }
    }
    text += "</Composite>\n";
    return text;
}

bool kCompositeWriter::Save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = this->ToString();
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    // A file that could not be opened, written or closed leaves the stream failed, so this returns
    // false.
    return bool(out);
}
