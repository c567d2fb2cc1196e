#ifndef PLATFORM_GFX_EFFECT_GFXFXEFFECT_H
#define PLATFORM_GFX_EFFECT_GFXFXEFFECT_H
//------------------------------------------------------------------------------
/**
    Inside the effect system: a built effect. Every parameter's value is an
    FxValue with a version that changes whenever the value does; shared
    values live in the pool and are seen by each effect that declares them.
    Programs remember the version of each value they last received, states
    bound to a parameter the version they were set with, so BeginPass and
    CommitChanges send only what changed.
*/
#include "platform/gfx/effect/gfxeffect.h"
#include "platform/gfx/effect/gfxfxstates.h"
#include "platform/gfx/gfxprogram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfx
{

/// A new version number, unique in the process.
uint32_t NextFxVersion();

struct FxValue
{
    std::string name;
    ParameterClass parameterClass;
    ParameterType type;
    uint32_t rows;
    uint32_t columns;
    uint32_t elements;
    /// rows x columns values per element, row by row: float bits, or
    /// integers for bool and int.
    std::vector<uint32_t> data;
    BaseTexture* texture = nullptr;
    uint32_t version = 0;

    ~FxValue();
    uint32_t Count() const { return this->elements ? this->elements : 1; }
    uint32_t Stride() const { return this->rows * this->columns; }
    bool IsFloat() const { return this->type == PARAMTYPE_FLOAT; }
    /// Value i as a float or an integer, whatever the type.
    float FloatAt(size_t i) const;
    int32_t IntAt(size_t i) const;
    /// Stores a number at value i in the type; true when it changed.
    bool Store(size_t i, double value);
};

struct FxParameter
{
    std::shared_ptr<FxValue> value;
    std::string semantic;
    std::vector<Annotation> annotations;
    bool shared = false;
    /// An array setter was cut short once already (logged once).
    mutable bool warned = false;
};

class FxPool : public EffectPool
{
public:
    uint32_t GetParameterCount() const override { return uint32_t(this->values.size()); }
    std::map<std::string, std::shared_ptr<FxValue>> values;
};

/// A state of a pass or sampler, with its constant or the value it is bound to.
struct FxState
{
    const fx::StateInfo* info = nullptr;
    /// Sampler, stage or transform index; the unit in sampler blocks.
    uint32_t index = 0;
    uint32_t constant = 0;
    float vector[4] = {};
    /// The bound parameter's value, null for a constant.
    FxValue* bound = nullptr;
    /// The bound value's version when last set.
    uint32_t seen = 0;
};

struct FxSampler
{
    std::string name;
    bool cube = false;
    FxValue* texture = nullptr;
    uint32_t unit = 0;
    std::vector<FxState> states;
    /// The texture's version when last set.
    uint32_t seen = 0;
};

struct FxUniform
{
    int location;
    FxValue* value;
    UniformType type;
    uint32_t count;
    uint32_t seen;
};

struct FxSamplerUse
{
    FxSampler* sampler;
    int location;
};

struct FxProgram
{
    std::string vertexName;
    std::string fragmentName;
    /// Runs the device's fixed-function program (fetched, with a reference,
    /// when a pass first runs).
    bool ffp = false;
    Program* program = nullptr;
    std::vector<FxUniform> uniforms;
    std::vector<FxSamplerUse> samplers;
    bool unitsSet = false;
};

struct FxPass
{
    std::string name;
    std::vector<Annotation> annotations;
    FxProgram* program = nullptr;
    std::vector<FxState> states;
};

/// A device state a technique changes, for saving at Begin.
struct FxStateKey
{
    fx::StateKind kind;
    uint32_t id;
    uint32_t index;
    bool operator==(const FxStateKey& o) const
    {
        return this->kind == o.kind && this->id == o.id && this->index == o.index;
    }
};

struct FxTechnique;

/// A parameter value a stand-in needs: every component equal to the number.
struct FxCondition
{
    const FxValue* value;
    float number;
};

/// A technique that draws the same picture as another for less while its
/// conditions hold; that technique's passes run its passes then.
struct FxStandIn
{
    FxTechnique* technique;
    std::vector<FxCondition> conditions;
};

struct FxTechnique
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<FxPass> passes;
    /// Required versions (major << 8 | minor), 0 for none.
    uint32_t vertexVersion = 0;
    uint32_t pixelVersion = 0;
    std::vector<FxStateKey> touched;
    /// The techniques that stand in for this one, in file order.
    std::vector<FxStandIn> standIns;
};

class FxEffect : public Effect
{
public:
    FxEffect(Device* device, FxPool* pool, const std::string& fileName);
    ~FxEffect() override;

    Device* GetDevice() const override { return this->device; }
    Result GetDesc(EffectDesc& outDesc) const override;

    ParameterHandle GetParameter(uint32_t index) const override;
    ParameterHandle GetParameterByName(const char* name) const override;
    Result GetParameterDesc(ParameterHandle parameter, ParameterDesc& outDesc) const override;
    const Annotation* GetAnnotation(ParameterHandle parameter, const char* name) const override;
    const Annotation* GetAnnotation(TechniqueHandle technique, const char* name) const override;
    const Annotation* GetAnnotation(PassHandle pass, const char* name) const override;

    Result SetBool(ParameterHandle parameter, bool value) override;
    Result SetInt(ParameterHandle parameter, int32_t value) override;
    Result SetFloat(ParameterHandle parameter, float value) override;
    Result SetVector(ParameterHandle parameter, const float* vector4) override;
    Result SetMatrix(ParameterHandle parameter, const Matrix& matrix) override;
    Result SetTexture(ParameterHandle parameter, BaseTexture* texture) override;
    Result SetBoolArray(ParameterHandle parameter, const bool* values, uint32_t count) override;
    Result SetIntArray(ParameterHandle parameter, const int32_t* values, uint32_t count) override;
    Result SetFloatArray(ParameterHandle parameter, const float* values, uint32_t count) override;
    Result SetVectorArray(ParameterHandle parameter, const float* vectors4, uint32_t count) override;
    Result SetMatrixArray(ParameterHandle parameter, const Matrix* matrices, uint32_t count) override;
    Result SetMatrixPointerArray(ParameterHandle parameter, const Matrix* const* matrices, uint32_t count) override;
    Result GetBool(ParameterHandle parameter, bool& outValue) const override;
    Result GetInt(ParameterHandle parameter, int32_t& outValue) const override;
    Result GetFloat(ParameterHandle parameter, float& outValue) const override;
    Result GetVector(ParameterHandle parameter, float* outVector4) const override;
    Result GetMatrix(ParameterHandle parameter, Matrix& outMatrix) const override;
    BaseTexture* GetTexture(ParameterHandle parameter) const override;

    TechniqueHandle GetTechnique(uint32_t index) const override;
    TechniqueHandle GetTechniqueByName(const char* name) const override;
    Result GetTechniqueDesc(TechniqueHandle technique, TechniqueDesc& outDesc) const override;
    PassHandle GetPass(TechniqueHandle technique, uint32_t index) const override;
    Result GetPassDesc(PassHandle pass, PassDesc& outDesc) const override;
    Result ValidateTechnique(TechniqueHandle technique) const override;
    Result FindNextValidTechnique(TechniqueHandle after, TechniqueHandle* outNext) const override;
    Result SetTechnique(TechniqueHandle technique) override;
    TechniqueHandle GetCurrentTechnique() const override { return this->current; }

    Result Begin(uint32_t* outPasses, uint32_t flags) override;
    Result BeginPass(uint32_t pass) override;
    Result CommitChanges() override;
    Result EndPass() override;
    Result End() override;
    Result OnLostDevice() override;
    Result OnResetDevice() override;

    //--- building (gfxfxbuild.cc) -------------------------------------------------
    /// Builds the effect from the file's bytes; false with the reasons.
    bool Build(const char* data, uint32_t bytes, const EffectMacro* macros, EffectInclude* include,
               std::string& outErrors);

private:
    struct Saved
    {
        FxStateKey key;
        uint32_t value;
        BaseTexture* texture;
        Matrix matrix;
    };

    FxParameter* Writable(ParameterHandle parameter) const;
    /// Logs and answers INVALIDCALL for a setter that does not fit.
    Result Misfit(ParameterHandle parameter, const char* setter) const;
    /// Cuts an array setter's count to what the parameter holds (logged once).
    uint32_t Clamp(const FxParameter* p, const char* setter, uint32_t count, uint32_t room) const;
    Result StoreScalars(ParameterHandle parameter, const char* setter, const double* values, uint32_t count);
    void Changed(FxValue* v) { v->version = NextFxVersion(); }

    void Apply(FxState& state);
    uint32_t StateValue(const FxState& state) const;
    /// The pass that runs for pass index i of the current technique: a
    /// valid stand-in's whose conditions hold, else the technique's own.
    FxPass* ChoosePass(uint32_t pass);
    /// Binds a pass's program and sets everything it needs.
    void StartPass(FxPass& pass);
    void UploadUniforms(FxProgram* program);
    void ApplySamplers(FxProgram* program, bool all);
    void SaveStates(uint32_t flags);
    void RestoreStates();

    Device* device;
    FxPool* pool;
    std::string fileName;
    std::vector<std::unique_ptr<FxParameter>> parameters;
    std::vector<std::unique_ptr<FxSampler>> samplers;
    std::vector<std::unique_ptr<FxProgram>> programs;
    std::vector<std::unique_ptr<FxTechnique>> techniques;
    FxTechnique* current = nullptr;
    bool inBegin = false;
    int currentPass = -1;
    /// The pass running, the technique's own or a stand-in's.
    FxPass* runningPass = nullptr;
    /// Per stand-in of the current technique: it validated at Begin.
    std::vector<bool> standInValid;
    std::vector<Saved> saved;
    bool savedMaterial = false;
    Material material = {};
    bool savedProgram = false;
    Program* program = nullptr;

    friend class FxBuilder;
};

} // namespace gfx
#endif
