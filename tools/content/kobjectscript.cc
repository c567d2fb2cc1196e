#include "content/kobjectscript.h"
#include "content/kcontenttext.h"

namespace
{

void AppendIndent(std::string& out, int depth)
{
    out.append(size_t(depth), '\t');
}

void AppendNode(std::string& out, const kObjectNode& node, int depth)
{
    // Commands come before children, so a parent's settings precede the objects created under it.
    for (const kObjectNode::Command& c : node.Commands()) {
        AppendIndent(out, depth);
        out += "." + c.Name();
        for (const std::string& a : c.Args()) {
            out += " " + a;
        }
        out += "\n";
    }
    for (const kObjectNode& child : node.Children()) {
        AppendIndent(out, depth);
        // The name is quoted, the class name is written as given.
        out += "new " + child.ClassName() + " " + kQuotedText(child.Name()) + "\n";
        AppendIndent(out, depth + 1);
        out += "sel " + kQuotedText(child.Name()) + "\n";
        AppendNode(out, child, depth + 1);
        AppendIndent(out, depth + 1);
        // Returns the selection to the parent before the next sibling or command.
        out += "sel ..\n";
    }
}

} // namespace

std::string kQuotedText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // These characters are escaped because inside Tcl double quotes they would start
        // substitution or end the word; a$b becomes "a\$b".
        if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

kObjectNode::Command::Command(const std::string& n) : name(n) {}

kObjectNode::Command& kObjectNode::Command::S(const std::string& text)
{
    this->args.push_back(kQuotedText(text));
    return *this;
}

kObjectNode::Command& kObjectNode::Command::F(float value)
{
    this->args.push_back(kFloatText(value));
    return *this;
}

kObjectNode::Command& kObjectNode::Command::I(int value)
{
    this->args.push_back(std::to_string(value));
    return *this;
}

kObjectNode::Command& kObjectNode::Command::B(bool value)
{
    // Written as the Tcl boolean words.
    this->args.push_back(value ? "true" : "false");
    return *this;
}

kObjectNode::kObjectNode(const std::string& cls, const std::string& n) : className(cls), name(n) {}

kObjectNode::Command& kObjectNode::Cmd(const std::string& n)
{
    // The returned reference lets arguments be chained, as in Cmd("setscale").F(1).F(2).
    this->commands.emplace_back(n);
    return this->commands.back();
}

kObjectNode& kObjectNode::Child(const std::string& cls, const std::string& n)
{
    this->children.emplace_back(cls, n);
    return this->children.back();
}

const kObjectNode* kObjectNode::FindChild(const std::string& n) const
{
    // A linear scan; with duplicate names the first added child wins.
    for (const kObjectNode& c : this->children) {
        if (c.name == n) {
            return &c;
        }
    }
    return nullptr;
}

std::string kObjectScript(const kObjectNode& root, const std::string& comment)
{
    std::string out = "# ---\n# $parser:ktclserver$ $class:" + root.ClassName() + "$\n# ---\n";
    size_t start = 0;
    // Each newline-separated piece becomes its own "# " line; an empty comment writes none, a
    // trailing newline adds no empty line, and "a\n\nb" gives three lines.
    while (start < comment.size()) {
        size_t end = comment.find('\n', start);
        end = (end == std::string::npos) ? comment.size() : end;
        out += "# " + comment.substr(start, end - start) + "\n";
        start = end + 1;
    }
    AppendNode(out, root, 0);
    return out + "# ---\n# Eof\n";
}
