#ifndef ARTKIT_H
#define ARTKIT_H
//------------------------------------------------------------------------------
/**
    What the art tests share: a kernel with the resource and animation
    servers whose assigns point at the export folder the build wrote, the
    files and scripts of the art list read back, and pictures saved as PNG
    into the build's test folder for a person to look at.
*/
#include "artscript.h"
#include "common/ktestkernel.h"
#include "content/kcanvas.h"

#include <gtest/gtest.h>

#include <string>

/// The folder the build writes the art into.
extern const std::string ArtExportDir;

class ArtFixture : public ::testing::Test
{
protected:
    ArtFixture();
    ~ArtFixture() override;

    /// The bytes of a file named with an assign; empty when missing.
    std::string Read(const std::string& file) const;
    bool Exists(const std::string& file) const;
    /// The script of a resource, read back (with a failure when missing).
    ArtScript Script(const std::string& resource) const;

    kTestKernel kernel;

private:
    kRoot* resources = nullptr;
    kRoot* anims = nullptr;
};

/// Where the tests keep their pictures: the build's folder of test files.
std::string PictureDir();

#endif
