/*
 * Builds a level XML document as one string from state gathered through chained setters and Add
 * calls, and writes it to a file. Way points go into the last group started, or into a group named
 * "invalid" if none was started; every other Add call appends to its own list. ToString writes the
 * sections in a fixed order, each only when its list has entries, then the raw text. Every
 * attribute value is escaped; attribute names are written as given.
 */
#include "content/klevelwriter.h"
#include "content/kcontenttext.h"
#include "content/kspreadsheetwriter.h"


namespace
{

/// ` name="value"`, or nothing for an empty value when it may be left out.
std::string Attribute(const std::string& name, const std::string& value, bool omitEmpty = false)
{
    if (omitEmpty && value.empty()) {
        return "";
    }
    // Only the value goes through Escape; the name is written as given. Example: ("pos", "1 2 3")
    // gives ` pos="1 2 3"`.
    return " " + name + "=\"" + kSpreadsheetWriter::Escape(value) + "\"";
}

std::string Vec3(const vector3& v)
{
    return kVectorText({ v.x, v.y, v.z });
}

std::string Vec4(const vector4& v)
{
    // Components are written in x, y, z, w order, so a quaternion rotation comes out as x y z w.
    return kVectorText({ v.x, v.y, v.z, v.w });
}

} // namespace

kLevelWriter& kLevelWriter::SetRootName(const std::string& name)
{
    this->rootName = name;
    return *this;
}

kLevelWriter& kLevelWriter::SetAppName(const std::string& name)
{
    this->appName = name;
    return *this;
}

kLevelWriter& kLevelWriter::SetVersion(const std::string& v)
{
    this->version = v;
    return *this;
}

kLevelWriter& kLevelWriter::AddWayPointGroup(const std::string& name)
{
    // Each call appends a new group, even when the name is already used, and the following
    // AddWayPoint calls fill that group.
    this->wayPointGroups.push_back({ name, {} });
    return *this;
}

kLevelWriter& kLevelWriter::AddWayPoint(const WayPoint& point)
{
    // A point added before any group still needs a parent element, so a group named "invalid" is
    // created to hold it.
    if (this->wayPointGroups.empty()) {
        this->AddWayPointGroup("invalid");
    }
    this->wayPointGroups.back().points.push_back(point);
    return *this;
}

kLevelWriter& kLevelWriter::AddCoverPoint(const CoverPoint& point)
{
    this->coverPoints.push_back(point);
    return *this;
}

kLevelWriter& kLevelWriter::AddObject(const Object& object)
{
    this->objects.push_back(object);
    return *this;
}

kLevelWriter& kLevelWriter::AddLight(const Light& light)
{
    this->lights.push_back(light);
    return *this;
}

kLevelWriter& kLevelWriter::AddNavigationMap(const std::string& meshFile)
{
    this->navigationMaps.push_back(meshFile);
    return *this;
}

kLevelWriter& kLevelWriter::AddRaw(const std::string& xml)
{
    // Raw text accumulates across calls and is neither checked nor escaped.
    this->raw += xml;
    return *this;
}

std::string kLevelWriter::ToString() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
    // AppName and Version are dropped when set to empty text, but the root element name is always
    // written, even when it is empty.
    out += "<" + this->rootName + Attribute("AppName", this->appName, true) +
           Attribute("Version", this->version, true) + ">\n";
    out += "  <Level>\n";
    if (!this->wayPointGroups.empty()) {
        out += "    <WayPoints>\n";
        for (const WayPointGroup& g : this->wayPointGroups) {
            // A group without points is still written, as an open and close tag pair with no
            // children.
            out += "      <WayPointGroup" + Attribute("name", g.name) + ">\n";
            for (const WayPoint& p : g.points) {
                // stance is always written, even when empty; activity is written only when it is
                // non-empty.
                out += "        <WayPoint" + Attribute("pos", Vec3(p.pos)) +
                       Attribute("heading", kFloatText(p.heading)) +
                       Attribute("waitTime", kFloatText(p.waitTime)) +
                       Attribute("guardRadius", kFloatText(p.guardRadius)) + Attribute("stance", p.stance) +
                       Attribute("activity", p.activity, true) + "/>\n";
            }
            out += "      </WayPointGroup>\n";
        }
        out += "    </WayPoints>\n";
    }
    if (!this->coverPoints.empty()) {
        out += "    <CoverPoints>\n";
        for (const CoverPoint& c : this->coverPoints) {
            out += "      <CoverPoint" + Attribute("pos", Vec3(c.pos)) +
                   Attribute("heading", kFloatText(c.heading)) + Attribute("type", c.type) + "/>\n";
        }
        out += "    </CoverPoints>\n";
    }
    if (!this->objects.empty()) {
        out += "    <Objects>\n";
        for (const Object& o : this->objects) {
            out += "      <Object" + Attribute("loc", o.loc) + Attribute("name", o.name, true) +
                   Attribute("pos", Vec3(o.pos)) + Attribute("rot", Vec4(o.rot));
            // scale is written only when hasScale is set, so an object without it carries no scale
            // attribute at all.
            if (o.hasScale) {
                out += Attribute("scale", Vec3(o.scale));
            }
            out += Attribute("anim", o.anim, true);
            // Overrides come after anim, in the order they were added.
            for (const Attr& a : o.attrs) {
                out += Attribute(a.name, a.value);
            }
            out += "/>\n";
        }
        out += "    </Objects>\n";
    }
    if (!this->lights.empty()) {
        out += "    <Lights>\n";
        for (const Light& l : this->lights) {
            out += "      <Light" + Attribute("name", l.name, true) + Attribute("type", l.type, true) +
                   Attribute("range", kFloatText(l.range)) + Attribute("color", Vec4(l.color)) +
                   Attribute("castShadows", l.castShadows ? "1" : "0");
            // Only the exact text "Point" selects pos. Every other type, including an empty one,
            // gets rot and ambient instead.
            if (l.type == "Point") {
                out += Attribute("pos", Vec3(l.pos));
            } else {
                out += Attribute("rot", Vec4(l.rot)) + Attribute("ambient", Vec4(l.ambient));
            }
            out += Attribute("anim", l.anim, true) + "/>\n";
        }
        out += "    </Lights>\n";
    }
    if (!this->navigationMaps.empty()) {
        out += "    <NavigationMaps>\n";
        for (const std::string& mesh : this->navigationMaps) {
            out += "      <Map" + Attribute("mesh", mesh) + "/>\n";
        }
        out += "    </NavigationMaps>\n";
    }
    // Raw XML lands after every generated section and before the closing Level tag.
    out += this->raw;
    out += "  </Level>\n";
    out += "</" + this->rootName + ">\n";
    return out;
}

bool kLevelWriter::Save(const std::string& path) const
{
    // The result is whatever kSaveText reports for writing the full document.
    return kSaveText(path, this->ToString());
}
