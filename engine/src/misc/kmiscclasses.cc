#include "misc/kmiscclasses.h"
#include "misc/kconserver.h"
#include "misc/kprefserver.h"
#include "misc/kwin32prefserver.h"

const kClassModule* const kMiscClasses[] = {
    &kPrefServer::Module,
    &kWin32PrefServer::Module,
    &kConServer::Module,
    nullptr,
};
