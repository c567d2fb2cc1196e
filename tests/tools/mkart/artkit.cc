/*
 * Sets up what the art tests share. ArtFixture adds the resource and animation classes to the test
 * kernel, creates their servers and sets the game's assigns from the source folder. It releases
 * the servers in reverse order when the test ends. Read and Script load the build's files through
 * those assigns. Script also records a failure when a resource's script is missing. PictureDir
 * gives a folder for saved pictures.
 */
#include "artkit.h"
#include "artimage.h"
#include "anim2/kanim2classes.h"
#include "content/kgameassigns.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "resource/kresourceclasses.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

const std::string ArtExportDir = std::string(KESTREL_SOURCE_DIR) + "/export";

ArtFixture::ArtFixture()
{
    this->kernel.log.Mute();
    kKernelServer* ks = this->kernel.Get();
    // The class modules are added first because New creates the servers by class name.
    kAddModules(ks, kResourceClasses);
    kAddModules(ks, kAnim2Classes);
    this->resources = ks->New("kresourceserver", "/sys/servers/resource");
    this->anims = ks->New("kanimationserver", "/sys/servers/anim");
    // The gfxlib: names that Script reads resolve through the assigns set here.
    kSetGameAssigns(KESTREL_SOURCE_DIR);
}

ArtFixture::~ArtFixture()
{
    // The servers are released in the reverse order of their creation.
    this->anims->Release();
    this->resources->Release();
}

std::string ArtFixture::Read(const std::string& file) const
{
    return ReadArtFile(file);
}

bool ArtFixture::Exists(const std::string& file) const
{
    return kFileServer2::Instance()->FileExists(file.c_str());
}

ArtScript ArtFixture::Script(const std::string& resource) const
{
    const std::string text = this->Read("gfxlib:" + resource + ".k2");
    // EXPECT rather than ASSERT lets the test go on, and ReadArtScript then gets empty text.
    EXPECT_FALSE(text.empty()) << resource << ": the build writes gfxlib:" << resource << ".k2";
    return ReadArtScript(text);
}

std::string PictureDir()
{
    // Tests run in the build's test folder.
    const std::filesystem::path dir = std::filesystem::current_path() / "art-pictures";
    // create_directories does nothing when the folder is already there, so every call returns the
    // same folder.
    std::filesystem::create_directories(dir);
    return dir.string();
}
