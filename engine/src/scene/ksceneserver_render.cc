// The scene server's drawing of render path sections: passes, phases in the
// three light modes, the shadow passes and the occlusion test.
#include "scene/ksceneserver.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kocclusionquery.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kkernelserver.h"
#include "renderpath/krppass.h"
#include "renderpath/krpphase.h"
#include "renderpath/krpsection.h"
#include "renderpath/krpsequence.h"
#include "resource/kresourceserver.h"
#include "scene/kabstractshadernode.h"
#include "scene/krendercontext.h"
#include "scene/kscenenode.h"
#include "shadow2/kshadowserver2.h"
#include "kscenelights.h"

#include <algorithm>

// Draws render path sections for each camera group, then walks each section's passes. A pass does
// one of four things: it renders shadows for the chosen lights, runs an occlusion test that sets
// Occluded flags on groups, is skipped, or walks its phases. Each phase's light mode picks unlit,
// fixed-function or per-light shader drawing. RenderPhaseBuckets is the shared loop over shader
// buckets, shader passes and groups, and it calls a member draw function for each group. The
// shader light mode calls it once per light with currentLight set. Passes communicate through
// shared state: Occluded flags, shadowLightIndex written by ChooseShadowLights, shadowsDrawn,
// lightsApplied and renderCount.
void kSceneServer::RenderCameras()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    for (int i = 0; i < this->cameraArray.Size(); i++) {
        const Group& group = this->groupArray[this->cameraArray[i]];
        kSceneNode* camera = group.sceneNode;
        // A camera whose section name is not in the render path is skipped before RenderCamera is
        // called.
        const int section = this->renderPath.FindSectionIndex(camera->GetCameraSection());
        if (section < 0) {
            continue;
        }
        // The outer view and projection are read before the camera's own transforms are pushed, so
        // RenderCamera receives the transforms outside this camera. The pops run in reverse order,
        // which restores them for the next camera.
        const matrix44 view = gfx->GetTransform(kGfxServer2::View);
        const matrix44 projection = gfx->GetTransform(kGfxServer2::Projection);
        camera->RenderCamera(group.modelTransform, view, projection);
        gfx->PushTransform(kGfxServer2::View, camera->GetCameraView());
        gfx->PushTransform(kGfxServer2::Projection, camera->GetCameraProjection());
        this->RenderSection(this->renderPath.GetSection(section));
        gfx->PopTransform(kGfxServer2::Projection);
        gfx->PopTransform(kGfxServer2::View);
    }
}

void kSceneServer::RenderSection(kRpSection& section)
{
    // Begin returns the number of passes, and the matching End call comes after the loop.
    const int numPasses = section.Begin();
    for (int p = 0; p < numPasses; p++) {
        kRpPass& pass = section.GetPass(p);
        // Pass kinds are tested in order: a shadow technique wins over the occlusion query flag,
        // and ShowsNoShadows is only checked for passes with neither.
        if (kRpPass::NoShadows != pass.GetShadowTechnique()) {
            this->profRenderShadow.Start();
            // ChooseShadowLights returns at once after its first call, so every shadow pass reuses
            // the same lights and channels.
            this->ChooseShadowLights();
            this->RenderShadow(pass);
            this->profRenderShadow.Stop();
        } else if (pass.GetOcclusionQuery()) {
            this->RenderOcclusionQuery();
        } else if (this->ShowsNoShadows(pass)) {
            // A skipped pass is never begun, so pass.Begin and pass.End are both left out.
            continue;
        } else {
            const int numPhases = pass.Begin();
            for (int ph = 0; ph < numPhases; ph++) {
                // Resetting lightsApplied per phase makes DrawGroupFfp apply the shared light set
                // once in each phase, not once per section.
                this->lightsApplied = false;
                kRpPhase& phase = pass.GetPhase(ph);
                // With no default case, a light mode outside these three leaves the phase undrawn
                // and unbegun.
                switch (phase.GetLightMode()) {
                    case kRpPhase::Off:
                        kGfxServer2::Instance()->SetLightingType(kGfxServer2::Off);
                        this->RenderPhaseBuckets(phase, &kSceneServer::DrawGroupUnlit);
                        break;
                    case kRpPhase::FFP:
                        kGfxServer2::Instance()->SetLightingType(kGfxServer2::FFP);
                        this->RenderPhaseBuckets(phase, &kSceneServer::DrawGroupFfp);
                        break;
                    case kRpPhase::Shader:
                        this->RenderPhaseLightModeShader(phase);
                        break;
                }
            }
            pass.End();
        }
    }
    section.End();
}

// This is true for a pass that only draws a full-screen quad under the shadow-enabled condition,
// with no phases, no GUI and no clear flags, when RenderShadowLight has drawn no shadow caster so
// far.
bool kSceneServer::ShowsNoShadows(const kRpPass& pass) const
{
    const bool onlyShadows = pass.GetShadowEnabledCondition() && pass.GetDrawQuad() && (0 == pass.GetNumPhases()) &&
                             !pass.GetDrawGui() && (0 == pass.GetClearFlags());
    return onlyShadows && !this->shadowsDrawn;
}

//------------------------------------------------------------------------------
void kSceneServer::RenderPhaseBuckets(kRpPhase& phase, DrawGroupFunc drawGroup)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    const int numSequences = phase.Begin();
    // currentLight is non-negative only inside RenderPhaseLightModeShader. In that case the
    // light's scissor rect and clip planes restrict drawing, and light links filter groups. With
    // -1 there is no light restriction.
    const LightInfo* light = (this->currentLight >= 0) ? &this->lightArray[this->currentLight] : nullptr;
    const kRenderContext* lightContext = light ? this->groupArray[light->groupIndex].renderContext : nullptr;
    if (light) {
        gfx->SetScissorRect(light->scissorRect);
        gfx->SetClipPlanes(light->clipPlanes);
    }
    for (int s = 0; s < numSequences; s++) {
        kRpSequence& seq = phase.GetSequence(s);
        const int bucketIndex = seq.GetShaderBucketIndex();
        k_assert((bucketIndex >= 0) && (bucketIndex < NumBuckets));
        const IndexArray& bucket = this->buckets[bucketIndex];
        // An empty bucket skips seq.Begin and seq.End entirely.
        if (0 == bucket.Size()) {
            continue;
        }
        const int numShaderPasses = seq.Begin();
        for (int sp = 0; sp < numShaderPasses; sp++) {
            seq.BeginPass(sp);
            // Resetting lastDrawnNode per shader pass makes the first group of each pass apply
            // shader and geometry again. Only node changes between neighbouring groups are applied
            // and counted, so a bucket ordered A, A, B, A counts three instance groups.
            this->lastDrawnNode = nullptr;
            for (int i = 0; i < bucket.Size(); i++) {
                Group& group = this->groupArray[bucket[i]];
                kRenderContext* rc = group.renderContext;
                // Buckets are expected to hold only shape-visible groups. Occluded ones are still
                // present and are filtered out here.
                k_assert(rc->GetFlag(kRenderContext::ShapeVisible));
                if (rc->GetFlag(kRenderContext::Occluded)) {
                    continue;
                }
                if (lightContext && this->obeyLightLinks && !this->LinksLight(rc, lightContext)) {
                    continue;
                }
                kSceneNode* node = group.sceneNode;
                if (node != this->lastDrawnNode) {
                    node->ApplyShader(this);
                    node->ApplyGeometry(this);
                    this->lastDrawnNode = node;
                    this->counters.instanceGroups++;
                }
                gfx->SetTransform(kGfxServer2::Model, group.modelTransform);
                // RenderShader runs per group only when the sequence asks for shader updates;
                // otherwise the shader state applied for the node is shared.
                if (seq.GetShaderUpdates()) {
                    node->RenderShader(this, rc);
                }
                (this->*drawGroup)(group, seq);
            }
            seq.EndPass();
        }
        seq.End();
    }
    phase.End();
}

// Draws geometry with no light setup, for the Off light mode.
void kSceneServer::DrawGroupUnlit(Group& group, kRpSequence& /*seq*/)
{
    group.sceneNode->RenderGeometry(this, group.renderContext);
    this->counters.instances++;
}

// Maps the light's context back to its group through the scene group index, checks that the two
// agree, then renders and applies the light. The zero vector means the light carries no shadow
// channel here.
void kSceneServer::ApplyFfpLight(kRenderContext* lightContext)
{
    const int index = lightContext->GetSceneGroupIndex();
    k_assert((index >= 0) && (index < this->groupArray.Size()));
    const Group& group = this->groupArray[index];
    k_assert(group.renderContext == lightContext);
    kSceneNode* node = group.sceneNode;
    k_assert(node->HasLight());
    node->RenderLight(this, lightContext, group.modelTransform);
    node->ApplyLight(this, lightContext, group.modelTransform, vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

void kSceneServer::DrawGroupFfp(Group& group, kRpSequence& /*seq*/)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    kRenderContext* rc = group.renderContext;
    // With light links, lights are cleared for every group and only its first MaxFfpLights links
    // are applied, in link order. Further links are ignored.
    if (this->obeyLightLinks) {
        gfx->ClearLights();
        const int numLinks = std::min(rc->GetNumLinks(), MaxFfpLights);
        for (int i = 0; i < numLinks; i++) {
            this->ApplyFfpLight(rc->GetLinkAt(i));
        }
    } else if (!this->lightsApplied) {
        // The same lights for every shape of the phase.
        gfx->ClearLights();
        // Without links, the first MaxFfpLights entries of lightArray are used in array order.
        // Occlusion and distance are not considered.
        const int numLights = std::min(this->lightArray.Size(), MaxFfpLights);
        for (int i = 0; i < numLights; i++) {
            this->ApplyFfpLight(this->groupArray[this->lightArray[i].groupIndex].renderContext);
        }
        this->lightsApplied = true;
    }
    group.sceneNode->RenderGeometry(this, rc);
    this->counters.instances++;
}

// Runs one full bucket walk per unoccluded light, so the cost grows with lights times buckets.
// Lights are cleared before each light, including occluded ones that are then skipped.
void kSceneServer::RenderPhaseLightModeShader(kRpPhase& phase)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetLightingType(kGfxServer2::Shader);
    this->lightsApplied = false;
    for (int i = 0; i < this->lightArray.Size(); i++) {
        gfx->ClearLights();
        const LightInfo& light = this->lightArray[i];
        kSceneNode* node = this->LightNodeOf(light);
        const Group& group = this->groupArray[light.groupIndex];
        if (group.renderContext->GetFlag(kRenderContext::Occluded)) {
            continue;
        }
        // The light is applied with the shadowLightIndex that ChooseShadowLights wrote into this
        // lightArray entry.
        node->ApplyLight(this, group.renderContext, group.modelTransform, light.shadowLightIndex);
        this->currentLight = i;
        this->RenderPhaseBuckets(phase, &kSceneServer::DrawGroupShaderLit);
        // Resetting currentLight keeps later Off or FFP phases free of light scissoring and link
        // filtering.
        this->currentLight = -1;
    }
    // Drawing ends with the last light's scissor and clip planes, so the full unit scissor rect
    // and an empty plane list are restored here.
    gfx->SetScissorRect(vector4(0.0f, 0.0f, 1.0f, 1.0f));
    gfx->SetClipPlanes(kArray<plane>());
}

void kSceneServer::DrawGroupShaderLit(Group& group, kRpSequence& seq)
{
    // Light parameters are rendered again for every group, after RenderShader may have changed
    // shader state.
    const LightInfo& light = this->lightArray[this->currentLight];
    const Group& lightGroup = this->groupArray[light.groupIndex];
    lightGroup.sceneNode->RenderLight(this, lightGroup.renderContext, lightGroup.modelTransform);
    // The first light writes, later lights add to it.
    if (kShader2* shader = kGfxServer2::Instance()->GetShader()) {
        // renderCount rises once per draw, including each shader pass. For a group lit by three
        // lights in a one-pass sequence, the first draw uses GetFirstLightAlpha and the second and
        // third blend.
        shader->SetBool(kShaderState::AlphaBlendEnable, (0 == group.renderCount) ? seq.GetFirstLightAlpha() : true);
    }
    group.renderCount++;
    group.sceneNode->RenderGeometry(this, group.renderContext);
    this->counters.instances++;
}

//------------------------------------------------------------------------------
float kSceneServer::LightRangeOf(const kSceneNode* node) const
{
    // Light nodes keep their range as a shader parameter.
    if (this->shaderNodeClass && node->IsA(this->shaderNodeClass)) {
        // The static_cast relies on the IsA check. A LightRange shader parameter takes precedence
        // over the scene light's range, and when shaderNodeClass is null the scene light's range
        // is used.
        const kAbstractShaderNode* shaderNode = static_cast<const kAbstractShaderNode*>(node);
        if (shaderNode->HasParam(kShaderState::LightRange)) {
            return shaderNode->GetFloat(kShaderState::LightRange);
        }
    }
    return node->GetSceneLight()->GetRange();
}

// Offers every shadow-casting, unoccluded light to ShadowSlots with a priority built from its
// type, eye distance and range. Each used slot receives a channel from its slot index and shadow
// intensity. Once shadowLightsChosen is set, later calls leave shadowLightArray as it is.
void kSceneServer::ChooseShadowLights()
{
    // A second shadow pass in the frame keeps the first one's choice.
    if (this->shadowLightsChosen) {
        return;
    }
    this->shadowLightsChosen = true;
    // The eye position is the inverse view translation. With the eye at (0,0,0) and a light at
    // (3,4,0), the distance is 5.
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    kSceneLights::ShadowSlots slots;
    for (int i = 0; i < this->lightArray.Size(); i++) {
        const LightInfo& light = this->lightArray[i];
        const Group& group = this->groupArray[light.groupIndex];
        const kRenderContext* rc = group.renderContext;
        if (!rc->GetFlag(kRenderContext::CastShadows) || rc->GetFlag(kRenderContext::Occluded)) {
            continue;
        }
        const kLight::Type type = kLight::Type(this->LightTypeOf(light, "ChooseShadowLights"));
        const float distance = (eye - group.modelTransform.GetTranslation()).Len();
        slots.Offer(i, kSceneLights::ShadowPriority(type, distance, this->LightRangeOf(group.sceneNode)));
    }
    for (int s = 0; s < slots.GetNumUsed(); s++) {
        LightInfo& light = this->lightArray[slots.GetIndex(s)];
        const float intensity = this->groupArray[light.groupIndex].renderContext->GetShadowIntensity();
        // shadowLightIndex is written into lightArray before Append, so the shader phase later
        // applies the light with this channel.
        light.shadowLightIndex = kSceneLights::ShadowSlots::ChannelOf(s, intensity);
        this->shadowLightArray.Append(light);
    }
}

void kSceneServer::RenderShadow(kRpPass& pass)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // MultiLight draws up to four chosen lights into the pass's render target 0 and composes each
    // one with a full-screen quad. Any other technique draws only the first chosen light into the
    // current target.
    const bool multiLight = (kRpPass::MultiLight == pass.GetShadowTechnique());
    const int maxLights = multiLight ? 4 : 1;
    if (multiLight) {
        const kString& name = pass.GetRenderTargetName(0);
        kResourceServer* resources =
            static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
        kTexture2* target = static_cast<kTexture2*>(resources->FindResource(name.Get(), kResource::Texture));
        if (!target) {
            kError("kSceneServer::RenderShadow(): render target '%s' not found!", name.Get());
        }
        gfx->SetRenderTarget(0, target);
        // FindResource added a reference; the slot holds its own.
        target->Release();
    }
    // Shadow drawing runs unlit with the MvpOnly hint and the shadow projection. All three
    // settings are undone at the end whether or not BeginScene succeeds.
    gfx->SetLightingType(kGfxServer2::Off);
    gfx->SetHint(kGfxServer2::MvpOnly, true);
    gfx->PushTransform(kGfxServer2::Projection, gfx->GetTransform(kGfxServer2::ShadowProjection));
    if (gfx->BeginScene()) {
        if (multiLight) {
            // The multi-light target is cleared to zero colour and alpha before any light draws
            // into it.
            gfx->Clear(kGfxServer2::ColorBuffer, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        }
        kShadowServer2* shadow =
            static_cast<kShadowServer2*>(kKernelServer::Instance()->Lookup("/sys/servers/shadow"));
        // The shadow scene is skipped when there is no chosen light or no shadow caster. EndScene
        // is called only after BeginScene succeeded.
        if (shadow && (this->shadowLightArray.Size() > 0) && (this->shadowArray.Size() > 0) &&
            shadow->BeginScene()) {
            // Lights are taken in the slot order that ChooseShadowLights produced.
            const int numLights = std::min(maxLights, this->shadowLightArray.Size());
            for (int i = 0; i < numLights; i++) {
                this->RenderShadowLight(pass, this->shadowLightArray[i], multiLight);
            }
            shadow->EndScene();
        }
        gfx->EndScene();
    }
    if (multiLight) {
        gfx->SetRenderTarget(0, nullptr);
    }
    gfx->PopTransform(kGfxServer2::Projection);
    gfx->SetHint(kGfxServer2::MvpOnly, false);
}

void kSceneServer::RenderShadowLight(kRpPass& pass, const LightInfo& light, bool multiLight)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    const Group& lightGroup = this->groupArray[light.groupIndex];
    kRenderContext* lightContext = lightGroup.renderContext;
    // An occluded light draws no casters, and in multi-light mode it draws no quad either.
    if (lightContext->GetFlag(kRenderContext::Occluded)) {
        return;
    }
    kSceneNode* node = this->LightNodeOf(light);
    k_assert(node->GetSceneLight()->GetCastShadows());
    // The light is applied and rendered before BeginLight, so the casters' shaders see this
    // light's parameters and shadow channel.
    node->ApplyLight(this, lightContext, lightGroup.modelTransform, light.shadowLightIndex);
    node->RenderLight(this, lightContext, lightGroup.modelTransform);
    kShadowServer2* shadow = kShadowServer2::Instance();
    shadow->BeginLight(*node->GetSceneLight());
    gfx->SetScissorRect(light.scissorRect);
    for (int i = 0; i < this->shadowArray.Size(); i++) {
        const Group& group = this->groupArray[this->shadowArray[i]];
        kRenderContext* rc = group.renderContext;
        k_assert(rc->GetFlag(kRenderContext::ShadowVisible));
        if (rc->GetFlag(kRenderContext::Occluded)) {
            continue;
        }
        if (this->obeyLightLinks && !this->LinksLight(rc, lightContext)) {
            continue;
        }
        group.sceneNode->RenderShadow(this, rc, group.modelTransform);
        this->counters.instances++;
        // Once any caster is drawn, shadowsDrawn keeps ShowsNoShadows false for the rest of the
        // frame.
        this->shadowsDrawn = true;
    }
    shadow->EndLight();
    kShader2* passShader = pass.GetShader();
    // In multi-light mode the pass shader's first pass draws one full-screen quad per light, with
    // ShadowIndex set to that light's channel.
    if (multiLight && passShader) {
        passShader->SetVector4(kShaderState::ShadowIndex, light.shadowLightIndex);
        gfx->SetShader(passShader);
        passShader->Begin(true);
        passShader->BeginPass(0);
        pass.DrawFullScreenQuad();
        passShader->EndPass();
        passShader->End();
    }
}

//------------------------------------------------------------------------------
void kSceneServer::RenderOcclusionQuery()
{
    this->profOcclusion.Start();
    k_assert(this->occlusionQuery);
    kGfxServer2* gfx = kGfxServer2::Instance();
    // With doOcclusionQuery off, nothing is tested or reset, so Occluded flags keep their previous
    // values.
    if (this->doOcclusionQuery && gfx->BeginScene()) {
        gfx->SetHint(kGfxServer2::MvpOnly, true);
        this->occlusionQuery->Begin();
        const vector3 eye = gfx->GetTransform(kGfxServer2::InvView).GetTranslation();
        // Only root groups are offered for testing.
        for (int i = 0; i < this->rootArray.Size(); i++) {
            Group& group = this->groupArray[this->rootArray[i]];
            this->AddOcclusionQuery(group, eye);
        }
        this->occlusionQuery->End();
        for (int q = 0; q < this->occlusionQuery->GetNumQueries(); q++) {
            // The user data is the Group pointer given to AddShapeQuery, so groupArray must not be
            // resized between adding and reading queries.
            Group* group = static_cast<Group*>(this->occlusionQuery->GetUserData(q));
            if (this->occlusionQuery->GetOcclusionStatus(q)) {
                group->renderContext->SetFlag(kRenderContext::Occluded, true);
                this->counters.occluded++;
            } else {
                this->counters.notOccluded++;
            }
        }
        // Clearing drops this pass's queries, so the next test starts from an empty list.
        this->occlusionQuery->Clear();
        gfx->SetHint(kGfxServer2::MvpOnly, false);
        gfx->EndScene();
    }
    this->profOcclusion.Stop();
}

void kSceneServer::AddOcclusionQuery(Group& group, const vector3& eye)
{
    kRenderContext* rc = group.renderContext;
    if (!rc->GetFlag(kRenderContext::OcclusionTest)) {
        return;
    }
    // Occluded is cleared before any early return. Directional lights, flat boxes and boxes
    // containing the eye therefore always count as visible.
    rc->SetFlag(kRenderContext::Occluded, false);
    const kSceneNode* node = group.sceneNode;
    if (node->HasLight() && node->GetSceneLight() && (kLight::Directional == node->GetSceneLight()->GetType())) {
        return;
    }
    const bbox3& box = rc->GetGlobalBox();
    const vector3 extents = box.Extents();
    // A box thinner than 0.001 on any axis, such as a flat plane, is not tested.
    if ((extents.x < 0.001f) || (extents.y < 0.001f) || (extents.z < 0.001f)) {
        return;
    }
    const vector3 centre = box.Center();
    // A box with the same centre and 1.2 times the extents widens the inside test, so an eye just
    // outside the shape still counts as inside. Lower bounds are exclusive and upper bounds are
    // inclusive.
    const bbox3 viewerBox(centre, extents * 1.2f);
    if ((eye.x > viewerBox.vmin.x) && (eye.x <= viewerBox.vmax.x) && (eye.y > viewerBox.vmin.y) &&
        (eye.y <= viewerBox.vmax.y) && (eye.z > viewerBox.vmin.z) && (eye.z <= viewerBox.vmax.z)) {
        // Seen from inside, the box would hide everything in it.
        this->counters.viewerInBox++;
        return;
    }
    // The query box is the unit box scaled to 1.1 times the box.
    matrix44 m;
    // Scaling before translating sizes the unit box first. A box of size (2,4,2) centred at
    // (0,5,0) gives a query box of 2.2 by 4.4 by 2.2 at (0,5,0).
    m.Scale(box.Size() * 1.1f);
    m.Translate(centre);
    this->occlusionQuery->AddShapeQuery(kGfxServer2::Box, m, &group);
}
