#ifndef ARTSCRIPT_H
#define ARTSCRIPT_H
//------------------------------------------------------------------------------
/**
    Reads the object scripts the art generator writes back into a tree of
    nodes (class, name, commands with their words), for the tests that
    hold the scripts to the scene classes' commands and that draw the
    models: "new <class> <name>", "sel <name>", "sel ..", ".<command>
    <words>"; comments and the header are skipped. A line of any other
    shape is a problem of the script.
*/
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ArtCommand
{
    std::string name;
    std::vector<std::string> args;
    int line;

    float F(size_t i) const;
    int I(size_t i) const;
};

struct ArtNode
{
    std::string className;
    std::string name;
    ArtNode* parent = nullptr;
    std::vector<ArtCommand> commands;
    std::vector<std::unique_ptr<ArtNode>> children;

    /// The commands of that name, in order.
    std::vector<const ArtCommand*> All(const std::string& command) const;
    /// The last command of that name, or null.
    const ArtCommand* Last(const std::string& command) const;
    /// The node a path relative to this one names ("../skin"), or null.
    const ArtNode* Resolve(const std::string& path) const;
    /// Every node of the tree, this one first.
    void Walk(std::vector<const ArtNode*>& out) const;
};

struct ArtScript
{
    std::string topClass;
    std::unique_ptr<ArtNode> root;
    /// Lines that are not object script: "line N: text".
    std::vector<std::string> problems;
};

ArtScript ReadArtScript(const std::string& text);
/// The words of a command line after its name; quotes removed.
std::vector<std::string> SplitWords(const std::string& text, bool& outOk);

#endif
