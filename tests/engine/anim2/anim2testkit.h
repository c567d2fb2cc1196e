#ifndef K_ANIM2TESTKIT_H
#define K_ANIM2TESTKIT_H
//------------------------------------------------------------------------------
/**
    A fixture for the animation module's tests: a kernel with the resource
    and animation classes, the resource server, the animation server and a
    temporary folder, and helpers that write animation files there and load
    them through the animation server.
*/
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kanimwriter.h"
#include "resource/kresourceserver.h"

#include <string>

class kAnimFixture : public kKernelFixture
{
protected:
    kAnimFixture();
    ~kAnimFixture() override;

    /// Loads a file of the temporary folder as a memory animation; null
    /// (and nothing left behind) when the load fails.
    kAnimation* LoadFile(const std::string& fileName);
    /// Writes the bytes as fileName in the temporary folder and loads it.
    kAnimation* LoadBytes(const std::string& bytes, const std::string& fileName);
    /// Writes the animation in the format of fileName's extension and loads it.
    kAnimation* Load(const kAnimWriter& w, const std::string& fileName);

    kResourceServer* rs;
    kAnimationServer* anims;
    kTestTempDir dir;
};

#endif
