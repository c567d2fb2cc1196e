/*
 * Lists the class modules of the resource package in one array whose final nullptr entry marks its
 * end.
 */
#include "resource/kresourceclasses.h"
#include "resource/kresource.h"
#include "resource/kresourcebundle.h"
#include "resource/kresourceloader.h"
#include "resource/kresourceserver.h"

const kClassModule* const kResourceClasses[] = {
    &kResource::Module,
    &kResourceBundle::Module,
    &kResourceLoader::Module,
    &kResourceServer::Module,
    nullptr,
};
