#include "content/kgameassigns.h"
#include "game/loader/rsgameschema.h"
#include "kernel/kfileserver2.h"

void kSetGameAssigns(const std::string& root)
{
    kFileServer2* fs = kFileServer2::Instance();
    const std::string folder = (!root.empty() && root.back() == '/') ? root : root + "/";
    fs->SetAssign("home", folder.c_str());
    fs->SetAssign("proj", folder.c_str());
    for (const Game::RsAssign& a : Game::RsAssigns) {
        fs->SetAssign(a.name, a.path);
    }
    // The framework sets "levels:" itself; here it is fixed to the tree.
    fs->SetAssign(Game::RsLevelAssign.name, fs->ManglePath(Game::RsLevelAssign.path));
}
