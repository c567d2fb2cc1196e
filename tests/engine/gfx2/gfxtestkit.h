#ifndef K_GFXTESTKIT_H
#define K_GFXTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the graphics server tests share: a small device server that keeps
    its display mode, measures text with a fixed-width font and records the
    virtual calls that the base makes on itself; a font that loads without a
    file; and a fixture with a kernel, the resource server and the test
    server at "/sys/servers/gfx".
*/
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "common/ktestkernel.h"

#include <string>
#include <vector>

/// A graphics server whose text extent is 0.01 per character of the widest
/// line and 0.02 per line.
class kTestGfxServer : public kGfxServer2
{
public:
    static const float CharWidth;
    static const float LineHeight;

    void SetDisplayMode(const kDisplayMode2& mode) override;
    const kDisplayMode2& GetDisplayMode() const override;
    vector2 GetTextExtent(const kString& text) override;
    void SetTransform(TransformType type, const matrix44& matrix) override;
    void ClearLight(int index) override;
    void ClearLights() override;

    /// Every SetTransform type, in call order.
    std::vector<int> transformCalls;
    /// Every ClearLight index and -1 for each ClearLights, in call order.
    std::vector<int> clearLightCalls;
    /// Every text measured.
    std::vector<std::string> measured;

    static const kClassModule Module;

private:
    kDisplayMode2 displayMode;
};

/// A font that becomes Valid when loaded.
class kTestFont : public kFont2
{
public:
    ~kTestFont() override;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// The test classes, after the resource and graphics classes.
extern const kClassModule* const kGfxTestClasses[];

class kGfxFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A loaded test font that the fixture releases at the end.
    kTestFont* MakeFont();

    kRoot* resourceServer = nullptr;
    kTestGfxServer* gfx = nullptr;
    std::vector<kRoot*> owned;
};

/// Every element within tol, with both matrices in the failure message.
::testing::AssertionResult MatrixNear(const matrix44& expected, const matrix44& actual, float tol);

#endif
