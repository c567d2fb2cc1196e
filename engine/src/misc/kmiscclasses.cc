/*
 * Lists the misc package's class modules for the engine package to register, ended by nullptr.
 */
#include "misc/kmiscclasses.h"
#include "misc/kcaptureserver.h"
#include "misc/kconserver.h"
#include "misc/kprefserver.h"
#include "misc/kwin32prefserver.h"

const kClassModule* const kMiscClasses[] = {
    &kCaptureServer::Module,
    &kPrefServer::Module,
    &kWin32PrefServer::Module,
    &kConServer::Module,
    nullptr,
};
