#ifndef K_RESOURCELOADER_H
#define K_RESOURCELOADER_H
//------------------------------------------------------------------------------
/**
    @class kResourceLoader
    A hook object that fills a resource by code. A mesh whose resource
    loader path resolves to one of these hands its loading to InitResource
    instead of reading its file. The base fills nothing and fails.
*/
#include "kernel/kroot.h"
#include "util/kstring.h"

class kResource;

class kResourceLoader : public kRoot
{
public:
    kResourceLoader();
    ~kResourceLoader() override;

    /// Fills the resource named resourceName; true makes it valid.
    virtual bool InitResource(const kString& resourceName, kResource* resource);

    /// The class module of kresourceloader.
    static const kClassModule Module;
};

#endif
