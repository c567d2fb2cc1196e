/*
 * Builds a tree of ArtNode from an object script's text. ReadArtScript reads it line by line,
 * splits each line with SplitWords, and keeps a current node: "new" adds a child to it, "sel"
 * moves it down or up, and ".command" lines add commands to it. Only the first comment line with
 * "$class:" creates the root, so any command before that line is recorded as a problem. All, Last,
 * Resolve and Walk then query the finished tree. Parent pointers stay valid because each child is
 * held by its own unique_ptr.
 */
#include "artscript.h"

#include <cstdlib>
#include <sstream>

float ArtCommand::F(size_t i) const
{
    // A missing argument reads as 0, and so does text that is not a number, since strtof's end
    // pointer is not checked.
    return i < this->args.size() ? std::strtof(this->args[i].c_str(), nullptr) : 0.0f;
}

int ArtCommand::I(size_t i) const
{
    return i < this->args.size() ? std::atoi(this->args[i].c_str()) : 0;
}

std::vector<const ArtCommand*> ArtNode::All(const std::string& command) const
{
    std::vector<const ArtCommand*> out;
    for (const ArtCommand& c : this->commands) {
        if (c.name == command) {
            out.push_back(&c);
        }
    }
    return out;
}

const ArtCommand* ArtNode::Last(const std::string& command) const
{
    const std::vector<const ArtCommand*> all = this->All(command);
    // This builds the whole list through All and keeps its end, so for ".x 1" followed by ".x 2"
    // it returns the second.
    return all.empty() ? nullptr : all.back();
}

const ArtNode* ArtNode::Resolve(const std::string& path) const
{
    const ArtNode* at = this;
    std::stringstream parts(path);
    std::string part;
    // Empty parts and "." leave the node unchanged, so "a//b" resolves like "a/b". A ".." above
    // the root, or an unknown name, sets at to null, which ends the loop and returns null.
    while (at && std::getline(parts, part, '/')) {
        if (part == "..") {
            at = at->parent;
        } else if (!part.empty() && part != ".") {
            const ArtNode* next = nullptr;
            // There is no break, so when siblings share a name the last one wins; the "sel"
            // handling in ReadArtScript chooses the same way.
            for (const auto& c : at->children) {
                if (c->name == part) {
                    next = c.get();
                }
            }
            at = next;
        }
    }
    return at;
}

void ArtNode::Walk(std::vector<const ArtNode*>& out) const
{
    // The order is depth-first: each node comes before its children, and the children follow in
    // the order they were made.
    out.push_back(this);
    for (const auto& c : this->children) {
        c->Walk(out);
    }
}

std::vector<std::string> SplitWords(const std::string& text, bool& outOk)
{
    std::vector<std::string> words;
    outOk = true;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            i++;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            i++;
            bool closed = false;
            while (i < text.size()) {
                // A backslash takes the next character literally, so \" stays inside the word. A
                // lone backslash at the end of the line is kept as a plain character.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    word += text[i + 1];
                    i += 2;
                } else if (text[i] == '"') {
                    closed = true;
                    i++;
                    break;
                } else if (text[i] == '$' || text[i] == '[') {
                    // Unescaped, Tcl would substitute: not plain text.
                    outOk = false;
                    word += text[i++];
                } else {
                    word += text[i++];
                }
            }
            // An unclosed quote fails the line even when nothing else would.
            outOk = outOk && closed;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                if (text[i] == '$' || text[i] == '[' || text[i] == '"' || text[i] == '{') {
                    outOk = false;
                }
                word += text[i++];
            }
        }
        // A quoted "" still adds an empty word.
        words.push_back(word);
    }
    return words;
}

ArtScript ReadArtScript(const std::string& text)
{
    ArtScript script;
    std::stringstream lines(text);
    std::string line;
    ArtNode* current = nullptr;
    int number = 0;
    auto problem = [&](const std::string& what) {
        script.problems.push_back("line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(lines, line)) {
        number++;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            continue;
        }
        line = line.substr(start);
        if (line[0] == '#') {
            const size_t tag = line.find("$class:");
            if (tag != std::string::npos && !script.root) {
                // Without a closing '$', end is npos and the rest of the line becomes the class
                // name.
                const size_t end = line.find('$', tag + 7);
                script.topClass = line.substr(tag + 7, end - tag - 7);
                script.root.reset(new ArtNode);
                script.root->className = script.topClass;
                current = script.root.get();
            }
            continue;
        }
        if (!current) {
            problem("a command before the header names the class");
            continue;
        }
        bool ok = true;
        std::vector<std::string> words = SplitWords(line, ok);
        if (!ok) {
            problem("words Tcl would substitute or an open quote: " + line);
            continue;
        }
        // The line is trimmed and does not start with '#', so SplitWords always gives at least one
        // word here.
        const std::string verb = words[0];
        words.erase(words.begin());
        if (verb == "new" && words.size() == 2) {
            std::unique_ptr<ArtNode> node(new ArtNode);
            node->className = words[0];
            node->name = words[1];
            node->parent = current;
            current->children.push_back(std::move(node));
        } else if (verb == "sel" && words.size() == 1 && words[0] == "..") {
            if (!current->parent) {
                problem("sel .. above the top object");
            } else {
                current = current->parent;
            }
        } else if (verb == "sel" && words.size() == 1) {
            ArtNode* next = nullptr;
            for (auto& c : current->children) {
                if (c->name == words[0]) {
                    next = c.get();
                }
            }
            if (!next) {
                problem("sel of an object not made: " + words[0]);
            } else {
                current = next;
            }
        } else if (verb.size() > 1 && verb[0] == '.') {
            current->commands.push_back({ verb.substr(1), words, number });
        } else {
            problem("not an object script line: " + line);
        }
    }
    if (!script.root) {
        script.problems.push_back("no header naming the top object's class");
    } else if (current != script.root.get()) {
        script.problems.push_back("the script ends below its top object");
    }
    return script;
}
