// mkdata: writes the game's data set, or checks one.
//
//     mkdata <root>
//     mkdata --check [--check-art] <root>
//
// The first form builds the tables, the seventeen levels and their paths,
// refuses them with a line per problem when they do not hold together, and
// writes them below root: root/data/tables/ and root/export/levels/, the
// paths to root/export/anims/levels/. The second reads such a tree back
// and checks it against the game's schema, the sounds in root/export/sound
// and, when asked or when the art manifest exists, the art.
#include "kdatacheck.h"
#include "kdatatree.h"
#include "kgamelevels.h"
#include "kernel/kkernelserver.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

void Print(const kDataProblems& problems)
{
    for (const std::string& line : problems.GetLines()) {
        fprintf(stderr, "mkdata: %s\n", line.c_str());
    }
}

int Generate(const std::string& root)
{
    const kGameData data = kBuildGameData();
    kDataProblems problems;
    kValidateGameData(data, problems);
    if (!problems.IsEmpty()) {
        Print(problems);
        fprintf(stderr, "mkdata: the data set does not hold together; nothing written\n");
        return 1;
    }
    kSetDataAssigns(root);
    if (!kWriteGameData(data)) {
        fprintf(stderr, "mkdata: could not write the data set below '%s'\n", root.c_str());
        return 1;
    }
    size_t objects = 0;
    for (const kLevelData& level : data.levels) {
        objects += level.objects.size();
    }
    printf("mkdata: %d tables, %d levels with %d objects below '%s'\n", int(data.dbTables.size()),
           int(data.levels.size()), int(objects), root.c_str());
    return 0;
}

int Check(const std::string& root, const kCheckOptions& options)
{
    kSetDataAssigns(root);
    kDataProblems problems;
    if (!kCheckDataTree(options, problems)) {
        Print(problems);
        fprintf(stderr, "mkdata: the data set below '%s' has %d problems\n", root.c_str(),
                int(problems.GetLines().size()));
        return 1;
    }
    printf("mkdata: the data set below '%s' is complete\n", root.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    kCheckOptions options;
    std::string root;
    for (int i = 1; i < argc; i++) {
        if (0 == strcmp(argv[i], "--check")) {
            check = true;
        } else if (0 == strcmp(argv[i], "--check-art")) {
            check = true;
            options.art = true;
        } else if (root.empty() && argv[i][0] && argv[i][0] != '-') {
            root = argv[i];
        } else {
            root.clear();
            break;
        }
    }
    if (root.empty()) {
        fprintf(stderr, "usage: mkdata <root>\n       mkdata --check [--check-art] <root>\n");
        return 2;
    }
    kKernelServer* ks = kNew(kKernelServer);
    const int result = check ? Check(root, options) : Generate(root);
    kDelete(ks);
    return result;
}
