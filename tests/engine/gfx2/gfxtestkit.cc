/*
 * Supplies the general graphics tests with a test server and a test font registered as kernel
 * classes, plus a fixture and a matrix comparison. kGfxFixture::SetUp adds the resource, gfx2 and
 * test modules in that order, then creates the resource server and the test server at
 * /sys/servers/gfx. The test server keeps its display mode, measures text as a fixed-width grid
 * and records each SetTransform and ClearLight call before passing it on to kGfxServer2, so a test
 * can see which calls the base makes on itself. MakeFont loads a font into owned, which TearDown
 * releases.
 */
#include "gfxtestkit.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceclasses.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Registers the test server under kgfxserver2, so the kernel can make it wherever a graphics
// server is expected.
bool InitServerClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestGfxServer");
    cl->SetInstanceSize(sizeof(kTestGfxServer));
    ks->AddClass("kgfxserver2", cl);
    return true;
}

kRoot* NewServer()
{
    return kNew(kTestGfxServer);
}

bool InitFontClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestFont");
    cl->SetInstanceSize(sizeof(kTestFont));
    ks->AddClass("kfont2", cl);
    return true;
}

kRoot* NewFont()
{
    return kNew(kTestFont);
}

// Prints each row of m on its own line with %g, for MatrixNear's failure message; 64 bytes hold
// four %g values.
std::string Format(const matrix44& m)
{
    std::string s;
    char buf[64];
    for (int i = 0; i < 4; i++) {
        snprintf(buf, sizeof(buf), "\n  %g %g %g %g", m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]);
        s += buf;
    }
    return s;
}

} // namespace

const float kTestGfxServer::CharWidth = 0.01f;
const float kTestGfxServer::LineHeight = 0.02f;
const kClassModule kTestGfxServer::Module = { "ktestgfxserver", InitServerClass, NewServer };
const kClassModule kTestFont::Module = { "ktestfont", InitFontClass, NewFont };

// The list ends with nullptr for kAddModules; SetUp adds it after the gfx2 classes because these
// classes register under kgfxserver2 and kfont2.
const kClassModule* const kGfxTestClasses[] = {
    &kTestGfxServer::Module,
    &kTestFont::Module,
    nullptr,
};

void kTestGfxServer::SetDisplayMode(const kDisplayMode2& mode)
{
    this->displayMode = mode;
}

const kDisplayMode2& kTestGfxServer::GetDisplayMode() const
{
    return this->displayMode;
}

vector2 kTestGfxServer::GetTextExtent(const kString& text)
{
    // Every string is recorded in measured before it is measured, including empty ones.
    this->measured.push_back(text.Get());
    int widest = 0;
    int lines = 1;
    int column = 0;
    for (const char* c = text.Get(); *c; c++) {
        if ('\n' == *c) {
            lines++;
            column = 0;
        } else {
            // column resets at each newline, so widest is the longest line. For "ab\ncde" that
            // gives 2 lines and widest 3, an extent of (0.03, 0.04). Empty text counts as one line
            // of width 0, giving (0, 0.02).
            widest = std::max(widest, ++column);
        }
    }
    return vector2(widest * CharWidth, lines * LineHeight);
}

void kTestGfxServer::SetTransform(TransformType type, const matrix44& matrix)
{
    this->transformCalls.push_back(type);
    // Records and then forwards, so the base still stores the transform.
    kGfxServer2::SetTransform(type, matrix);
}

void kTestGfxServer::ClearLight(int index)
{
    this->clearLightCalls.push_back(index);
    kGfxServer2::ClearLight(index);
}

void kTestGfxServer::ClearLights()
{
    // -1 marks a ClearLights call in clearLightCalls, apart from any single index.
    this->clearLightCalls.push_back(-1);
    kGfxServer2::ClearLights();
}

//------------------------------------------------------------------------------
kTestFont::~kTestFont()
{
    // A font that is still loaded unloads itself before it goes.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kTestFont::LoadResource()
{
    // Reads no file; loading always succeeds.
    this->SetState(Valid);
    return true;
}

void kTestFont::UnloadResource()
{
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
void kGfxFixture::SetUp()
{
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kAddModules(kernel.Get(), kGfxTestClasses);
    this->resourceServer = kernel->New("kresourceserver", "/sys/servers/resource");
    // The test server is made at the same path as a real graphics server.
    this->gfx = static_cast<kTestGfxServer*>(kernel->New("ktestgfxserver", "/sys/servers/gfx"));
}

void kGfxFixture::TearDown()
{
    for (kRoot* o : this->owned) {
        o->Release();
    }
    this->owned.clear();
}

kTestFont* kGfxFixture::MakeFont()
{
    // Each font is made at /usr/font; EXPECT_TRUE reports a failed load without stopping the test.
    kTestFont* font = static_cast<kTestFont*>(kernel->New("ktestfont", "/usr/font"));
    EXPECT_TRUE(font->Load());
    this->owned.push_back(font);
    return font;
}

::testing::AssertionResult MatrixNear(const matrix44& expected, const matrix44& actual, float tol)
{
    // Only IsEqual with tol decides the result; the formatted matrices are for the message only.
    if (expected.IsEqual(actual, tol)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected" << Format(expected) << "\nactual"
                                         << Format(actual);
}
