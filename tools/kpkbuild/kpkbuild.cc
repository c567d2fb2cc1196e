// kpkbuild: packs a folder tree into a package archive that the archive
// file server mounts.
//
//     kpkbuild [-noname] <root folder> <folder> <archive>
//
// packs <root folder>/<folder> into <archive>. With -noname the archive's
// root entry takes the archive's own name when it is mounted.
#include "kernel/kkernelserver.h"
#include "tools/kkpkbuilder.h"

#include <cstdio>
#include <cstring>

namespace
{

int Usage()
{
    fprintf(stderr, "usage: kpkbuild [-noname] <root folder> <folder> <archive>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool noTopLevelName = false;
    int first = 1;
    if (argc > 1 && 0 == strcmp(argv[1], "-noname")) {
        noTopLevelName = true;
        first = 2;
    }
    if (argc - first != 3) {
        return Usage();
    }
    const char* rootPath = argv[first];
    const char* dirName = argv[first + 1];
    const char* kpkName = argv[first + 2];
    if (!rootPath[0] || !dirName[0] || !kpkName[0]) {
        return Usage();
    }

    kKernelServer* ks = kNew(kKernelServer);
    bool ok;
    {
        kKpkBuilder builder;
        ok = builder.Pack(rootPath, dirName, kpkName, noTopLevelName);
    }
    kDelete(ks);
    if (!ok) {
        fprintf(stderr, "kpkbuild: could not pack '%s/%s' into '%s'\n", rootPath, dirName, kpkName);
        return 1;
    }
    return 0;
}
