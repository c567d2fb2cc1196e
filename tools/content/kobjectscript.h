#ifndef K_OBJECTSCRIPT_H
#define K_OBJECTSCRIPT_H
//------------------------------------------------------------------------------
/**
    Writes object script files as the Tcl script server saves them, for
    generators that make object trees without building them: the header
    with the parser and the top object's class, the top object's commands,
    then each child as "new <class> <name>", "sel <name>", its commands and
    children, and "sel ..".

        kObjectNode root("ktransformnode");
        root.Cmd("setposition").F(0).F(1).F(0);
        kObjectNode& shape = root.Child("kshapenode", "body");
        shape.Cmd("setmesh").S("meshes:box.kvx2");
        std::string text = kObjectScript(root, "a box");

    Strings are quoted and escaped so that no text runs as code; floats
    are written with the shortest text that reads back the same.
*/
#include <deque>
#include <string>
#include <vector>

class kObjectNode
{
public:
    /// One command line: its name and its arguments as written.
    class Command
    {
    public:
        explicit Command(const std::string& name);
        Command& S(const std::string& text);
        Command& F(float value);
        Command& I(int value);
        Command& B(bool value);

        const std::string& Name() const { return this->name; }
        const std::vector<std::string>& Args() const { return this->args; }

    private:
        std::string name;
        std::vector<std::string> args;
    };

    explicit kObjectNode(const std::string& className, const std::string& name = std::string());

    /// Appends a command (without its leading dot).
    Command& Cmd(const std::string& name);
    /// Appends a child object.
    kObjectNode& Child(const std::string& className, const std::string& name);

    const std::string& ClassName() const { return this->className; }
    const std::string& Name() const { return this->name; }
    const std::deque<Command>& Commands() const { return this->commands; }
    const std::deque<kObjectNode>& Children() const { return this->children; }
    /// The first child of that name, or null.
    const kObjectNode* FindChild(const std::string& name) const;

private:
    std::string className;
    std::string name;
    // Deques, so that the references handed out stay valid.
    std::deque<Command> commands;
    std::deque<kObjectNode> children;
};

/// The object file of the tree; the comment lines go below the header.
std::string kObjectScript(const kObjectNode& root, const std::string& comment);
/// A Tcl word that stands for the text exactly.
std::string kQuotedText(const std::string& text);

#endif
