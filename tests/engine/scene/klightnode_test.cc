/*
 * Tests the light node through script commands and a value shader. Each test makes a light at
 * /usr/l with NewLight, drives it by script or directly, and then checks one of three things.
 * These are the commands it saves, the light that ApplyLight fills in, and what RenderLight writes
 * to the bound shader and to the gfx server's Light transform.
 */
#include "nodevaluekit.h"
#include "kernel/kkernelserver.h"
#include "scene/klightnode.h"
#include "scene/krendercontext.h"

namespace
{

class kLightNodeTest : public kValueFixture
{
protected:
    kLightNode* NewLight(const char* script = "")
    {
        // The optional script runs in the same command string, right after "new klightnode
        // /usr/l;", so it can address /usr/l straight away.
        Run(std::string("new klightnode /usr/l;") + script);
        return static_cast<kLightNode*>(kernel->Lookup("/usr/l"));
    }
};

} // namespace

TEST_F(kLightNodeTest, TypeAndShadowFlagAreScriptedAndAlwaysSaved)
{
    kLightNode* light = NewLight();
    // Type and cast-shadows flag are saved even at their defaults, "Point" and false; once a float
    // parameter is set, its line comes before them.
    EXPECT_EQ(".settype \"Point\"\n.setcastshadows false\n", SavedCmds(light));
    Run("/usr/l.settype Spot; /usr/l.setcastshadows true; /usr/l.setfloat LightRange 5");
    EXPECT_EQ("Spot", Run("/usr/l.gettype"));
    EXPECT_EQ("true", Run("/usr/l.getcastshadows"));
    EXPECT_EQ(".setfloat \"LightRange\" 5.000000\n.settype \"Spot\"\n.setcastshadows true\n", SavedCmds(light));
    Run("/usr/l.settype Directional");
    EXPECT_EQ(kLight::Directional, light->GetType());
    EXPECT_TRUE(light->HasLight());
}

TEST_F(kLightNodeTest, ATypeNameInAnotherCaseIsFatal)
{
    NewLight();
    // Type names are case sensitive: lower-case "spot" kills the process, and the death message
    // must contain the name given.
    EXPECT_DEATH(Run("/usr/l.settype spot"), "spot");
}

TEST_F(kLightNodeTest, ApplyingFillsTheLightFromTheParametersOrItsDefaults)
{
    kLightNode* light = NewLight("/usr/l.setfloat LightRange 12; /usr/l.setvector LightDiffuse 1 0.5 0 1");
    matrix44 m;
    m.SetTranslation(vector3(1, 2, 3));
    kRenderContext rc;
    // The last argument is the shadow light index, which comes back unchanged in the applied
    // light; the matrix's translation becomes the light's position.
    const kLight& applied = light->ApplyLight(sceneServer, &rc, m, vector4(0, 1, 0, 0));
    EXPECT_EQ(12.0f, applied.GetRange());
    EXPECT_EQ(vector4(1, 0.5f, 0, 1), applied.GetDiffuse());
    // Never set: the light's own defaults.
    EXPECT_EQ(vector4(1, 1, 1, 1), applied.GetSpecular());
    EXPECT_EQ(vector4(0, 0, 0, 0), applied.GetAmbient());
    EXPECT_EQ(vector4(0, 1, 0, 0), applied.GetShadowLightIndex());
    EXPECT_EQ(vector3(1, 2, 3), applied.GetTransform().GetTranslation());
    // Applying also hands the light to the gfx server, here exactly one light carrying the range
    // of 12.
    ASSERT_EQ(1, gfx->GetLights().Size());
    EXPECT_EQ(12.0f, gfx->GetLights()[0].GetRange());
}

TEST_F(kLightNodeTest, ModelLightPosIsTheDirectionOrThePositionInModelSpace)
{
    // The model sits at x = 1; the light at (0, 5, 0), turned 90 degrees about x.
    matrix44 model;
    model.SetTranslation(vector3(1, 0, 0));
    matrix44 lightMatrix;
    lightMatrix.RotateX(1.5707964f);
    lightMatrix.SetTranslation(vector3(0, 5, 0));
    struct Case
    {
        const char* type;
        vector4 expected;
    };
    // Point and Spot expect the light's position in model space, (0, 5, 0) less the model's x = 1,
    // giving (-1, 5, 0); Directional expects a direction, (0, -1, 0), instead.
    const Case cases[] = {{"Directional", vector4(0, -1, 0, 1)},
                          {"Point", vector4(-1, 5, 0, 1)},
                          {"Spot", vector4(-1, 5, 0, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        kValueShader* shader = BindShader("lit");
        // Only parameters listed in used are written, so ModelLightPos is listed for this lit
        // shader.
        shader->used = {kShaderState::ModelLightPos};
        kLightNode* light = NewLight((std::string("/usr/l.settype ") + c.type).c_str());
        gfx->SetTransform(kGfxServer2::Model, model);
        kRenderContext rc;
        light->RenderLight(sceneServer, &rc, lightMatrix);
        EXPECT_TRUE(shader->vectors[kShaderState::ModelLightPos].IsEqual(c.expected, 1e-5f));
        EXPECT_TRUE(gfx->GetTransform(kGfxServer2::Light).IsEqual(lightMatrix, 0.0f));
        // Both are released each round so the next case creates /usr/l afresh and binds a new
        // shader.
        light->Release();
        shader->Release();
    }

    // A shader that does not use the parameter gets nothing; without any
    // shader only the transform is set.
    kValueShader* unlit = BindShader("unlit");
    kLightNode* light = NewLight();
    kRenderContext rc;
    light->RenderLight(sceneServer, &rc, lightMatrix);
    EXPECT_FALSE(unlit->Has(kShaderState::ModelLightPos));
    gfx->SetShader(nullptr);
    // The Light transform is reset to identity first, so the check below shows RenderLight wrote
    // it even with no shader bound.
    gfx->SetTransform(kGfxServer2::Light, matrix44());
    light->RenderLight(sceneServer, &rc, lightMatrix);
    EXPECT_TRUE(gfx->GetTransform(kGfxServer2::Light).IsEqual(lightMatrix, 0.0f));
}
