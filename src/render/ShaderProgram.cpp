/*
 * Pairs a vertex and a pixel stage and carries constants from named setters to the GPU. A setter
 * finds the name's records through the slot cache and writes the bytes into the stages that
 * declare it; CommitConstants later uploads both stages and settles which shader copies draw.
 * ShaderProgram is the outer handle, while ShaderProgramImpl holds the stage resources, the cache
 * and the build generation. A successful build takes a new generation, which tells holders of
 * remembered lookups that theirs are out of date.
 */
#include "render/ShaderProgram.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Debugger.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "foundation/ValueText.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Shaders.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Renderer {

namespace {

constexpr int32_t kBuildReport = 0x4;
constexpr int32_t kShaderReport = 0x8;

// Incremented before use, so the first build gets 1 and a program that was never built keeps 0.
std::atomic<uint64_t> gBuildGenerations{0};

int32_t TickCount() {
    using namespace std::chrono;
    // The mask keeps the low 31 bits, so the result is never negative and wraps after about 24.8
    // days of milliseconds. A buildStamp of -1 therefore cannot be mistaken for a real time.
    return static_cast<int32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() &
                                0x7FFFFFFF);
}

String ValueText(const ShaderUniformArray& uniforms, const ShaderUniformRecord& record, bool shorten) {
    String text;
    const uint8_t* at = uniforms.cpuCopy.data() + record.offset;
    if (record.type == TypeInt) {
        int32_t value = 0;
        if (record.offset + 4 <= static_cast<int>(uniforms.cpuCopy.size()))
            std::memcpy(&value, at, 4);
        text.Format("%d", value);
        return text;
    }
    for (int i = 0; i < record.size; ++i) {
        if (record.offset + (i + 1) * 4 > static_cast<int>(uniforms.cpuCopy.size()))
            break;
        float value = 0;
        std::memcpy(&value, at + i * 4, 4);
        if (i > 0)
            text.AppendText(",");
        text.Append(BasicType::FloatToText(0, value));
        // The length is tested after a number has been appended, so a shortened text runs a little
        // past 80 characters before the dots.
        if (shorten && text.GetLength() > 80) {
            text.AppendText("...");
            break;
        }
    }
    return text;
}

// Level 1 lists unassigned constants only; level 2 adds the assigned ones with their values. The
// last parameter does two things: it limits the unassigned constants to the first one found, and
// it shortens long values.
void ReportStage(const ShaderUniformArray& uniforms, int reportLevel, bool firstUnassignedOnly) {
    bool unassignedShown = false;
    for (int i = 0; i < uniforms.GetCount(); ++i) {
        const ShaderUniformRecord& record = uniforms[i];
        if (uniforms.Assigned(record)) {
            if (reportLevel >= 2)
                Debugger::Instance()->LogFiltered(
                    kShaderReport, "    %s : Index=%d Type=%s Value=%s", record.name.GetText(), record.index,
                    ShaderTypeName(record.type), ValueText(uniforms, record, firstUnassignedOnly).GetText());
        } else if (reportLevel >= 1 && !(firstUnassignedOnly && unassignedShown)) {
            unassignedShown = true;
            Debugger::Instance()->LogFiltered(
                kShaderReport, "    %s : Index=%d Type=%s Value= <Not Assigned>", record.name.GetText(),
                record.index, ShaderTypeName(record.type));
        }
    }
}

// Runs step on the objects of the program's stages that are present.
void EachProgramStageObject(ShaderProgramImpl& program, void (ShaderImpl::*step)()) {
    Shader* stages[2] = {program.GetVertex(), program.GetPixel()};
    for (Shader* stage : stages)
        if (ShaderImpl* object = stage ? stage->GetObject() : nullptr)
            (object->*step)();
}

// Binds chosen where the context holds before: a program that is not bound stays unbound.
template <class StageShader>
void RebindStageCopy(Gpu::DeviceContext& context, StageShader* before, StageShader* chosen,
                     void (Gpu::DeviceContext::*get)(StageShader**) const,
                     void (Gpu::DeviceContext::*set)(StageShader*)) {
    if (chosen == before)
        return;
    StageShader* bound = nullptr;
    (context.*get)(&bound);
    // Another program may have been bound since, and its shader must not be replaced; only a
    // context still holding the former copy is switched.
    if (bound == before)
        (context.*set)(chosen);
    // The getter hands out a counted reference, which has to be given back whether or not the
    // shader was switched.
    Gpu::SafeRelease(bound);
}

}  // namespace

// ---- ShaderProgramImpl ----

ShaderProgramImpl::~ShaderProgramImpl() {
    Release();
}

ShaderVertex* ShaderProgramImpl::GetVertex() const {
    // The cast is unchecked and relies on Build having loaded a vertex stage into this resource,
    // as GetPixel relies on a pixel stage in the other.
    return static_cast<ShaderVertex*>(vertex.GetShader());
}

ShaderPixel* ShaderProgramImpl::GetPixel() const {
    return static_cast<ShaderPixel*>(pixel.GetShader());
}

ShaderObjectVertex* ShaderProgramImpl::GetVertexObject() const {
    return GetVertex() ? GetVertex()->GetVertexObject() : nullptr;
}

ShaderObjectPixel* ShaderProgramImpl::GetPixelObject() const {
    return GetPixel() ? GetPixel()->GetPixelObject() : nullptr;
}

bool ShaderProgramImpl::IsComplete() const {
    return GetVertexObject() && GetPixelObject();
}

// Succeeds only when both resources yield a shader. If either does not, both are released, so half
// a pair is never kept. On success errorsOut receives the build summary text, the same text that
// goes to the log.
bool ShaderProgramImpl::Build(const InternString& vertexName, const InternString& pixelName,
                              String& errorsOut) {
    Debugger::Instance()->LogFiltered(kBuildReport, "Compile Shaders ... %s - %s", vertexName.GetText(),
                                      pixelName.GetText());
    vertex.Load(vertexName, 0);
    pixel.Load(pixelName, 1);
    bool result = false;
    if (vertex.GetShader() && pixel.GetShader()) {
        Debugger::Instance()->LogFiltered(kBuildReport, "Linking Shaders ...");
        buildStamp = TickCount();
        // Taken only on success. ShaderLayoutKey and ShaderConstantCache compare this number, so
        // without a new one they would go on using lookups made for the previous build.
        buildGeneration = ++gBuildGenerations;
        ReportBuildSummary(errorsOut);
        result = true;
    } else {
        Release();
    }
    Debugger::Instance()->LogFiltered(kBuildReport, "Shader Build Finished.");
    return result;
}

void ShaderProgramImpl::Rebuild() {
    // Copies rather than references, because Build reloads or releases the very resources these
    // names come from, and the failure report still needs them.
    const InternString vertexName = vertex.GetName();
    const InternString pixelName = pixel.GetName();
    if (!Build(vertexName, pixelName, errors)) {
        Debugger::Instance()->LogFiltered(kShaderReport, "Resource::Shader Program Compile Error %s %s",
                                          vertexName.GetText(), pixelName.GetText());
        Debugger::Instance()->LogFiltered(kShaderReport, "%s", errors.GetText());
    }
}

void ShaderProgramImpl::Release() {
    // The cached places refer to records of the stages that the next two calls let go, so they
    // cannot outlive them.
    slots.Clear();
    vertex.Release();
    pixel.Release();
    buildStamp = -1;
}

// Binds the copies chosen by the last CommitConstants, together with the vertex stage's input
// layout. Without a context or with a stage missing it returns false and leaves the context as it
// was.
bool ShaderProgramImpl::Bind() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    ShaderObjectVertex* vs = GetVertexObject();
    ShaderObjectPixel* ps = GetPixelObject();
    if (!context || !vs || !ps)
        return false;
    context->IASetInputLayout(vs->inputLayout);
    context->VSSetShader(vs->SelectedShader());
    context->PSSetShader(ps->SelectedShader());
    return true;
}

void ShaderProgramImpl::BeginConstants() {
    EachProgramStageObject(*this, &ShaderImpl::BeginConstants);
}

void ShaderProgramImpl::EndConstants() {
    EachProgramStageObject(*this, &ShaderImpl::EndConstants);
}

void ShaderProgramImpl::CommitConstants() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    ShaderObjectVertex* vs = GetVertexObject();
    ShaderObjectPixel* ps = GetPixelObject();
    if (!context || !vs || !ps)
        return;
    if (vs->UploadConstants())
        context->VSSetConstantBuffers(0, 1, &vs->constantBuffer);
    if (ps->UploadConstants())
        context->PSSetConstantBuffers(0, 1, &ps->constantBuffer);
    // The constants decide which copies of the stages draw; rebound here when
    // the program is bound already, else by Bind.
    // The pixel stage first: the vertex stage's copy follows it.
    Gpu::PixelShader* pixelBefore = ps->SelectedShader();
    // The former copy is read before SelectShader runs, since that call may change what
    // SelectedShader returns and RebindStageCopy needs both to see a difference.
    RebindStageCopy(*context, pixelBefore, ps->SelectShader(), &Gpu::DeviceContext::PSGetShader,
                    &Gpu::DeviceContext::PSSetShader);
    Gpu::VertexShader* vertexBefore = vs->SelectedShader();
    RebindStageCopy(*context, vertexBefore, vs->SelectShader(*ps), &Gpu::DeviceContext::VSGetShader,
                    &Gpu::DeviceContext::VSSetShader);
}

void ShaderProgramImpl::ReportUniforms(int reportLevel) {
    ShaderObjectVertex* vs = GetVertexObject();
    ShaderObjectPixel* ps = GetPixelObject();
    if (reportLevel <= 0 || !vs || !ps)
        return;
    Debugger::Instance()->LogFiltered(kShaderReport, "Report Uniform Parameter ");
    Debugger::Instance()->LogFiltered(kShaderReport, "  Vertex Shader (%s) ", vertex.GetName().GetText());
    // The flag differs between the stages: the vertex list names only its first unassigned
    // constant and shortens values, while the pixel list names each unassigned constant and gives
    // values in full.
    ReportStage(vs->uniforms, reportLevel, true);
    Debugger::Instance()->LogFiltered(kShaderReport, "  Pixel Shader (%s) ", pixel.GetName().GetText());
    ReportStage(ps->uniforms, reportLevel, false);
}

bool ShaderProgramImpl::ReportBuildSummary(String& errorsOut) {
    ShaderObjectVertex* vs = GetVertexObject();
    ShaderObjectPixel* ps = GetPixelObject();
    if (!vs || !ps)
        return false;
    Debugger::Instance()->LogFiltered(kBuildReport, "Shader Build Summary ...");
    String text;
    String line;
    int entries = 0;
    const ShaderUniformArray* stages[2] = {&vs->uniforms, &ps->uniforms};
    const char* headers[2] = {"VertexShader Uniform Information : \r\n",
                              "PixelShader Uniform Information : \r\n"};
    for (int s = 0; s < 2; ++s) {
        text.AppendText(headers[s]);
        for (int i = 0; i < stages[s]->GetCount(); ++i) {
            const ShaderUniformRecord& u = (*stages[s])[i];
            line.Format("  %s : Index=%d Size=%d Offset=%d Type=%s \r\n", u.name.GetText(), i, u.size / 4,
                        u.offset, ShaderTypeName(u.type));
            text.Append(line);
            ++entries;
        }
    }
    text.AppendText("PixelShader UniformSampler Information : \r\n");
    for (int i = 0; i < ps->samplers.GetCount(); ++i) {
        line.Format("  %s : Index=%d SlotNo=%d\r\n", ps->samplers[i].name.GetText(), i, ps->samplers[i].slot);
        text.Append(line);
        ++entries;
    }
    text.AppendText("VertexShader Attribute Information : \r\n");
    for (int i = 0; i < vs->attributes.GetCount(); ++i) {
        const ShaderAttributeRecord& a = vs->attributes[i];
        line.Format("  %s : Order=%d, Index=%d Type=%s Size=%d\r\n", a.name.GetText(), a.order, i,
                    ShaderTypeName(a.type), a.size);
        text.Append(line);
        ++entries;
    }
    text.AppendText("VertexShader Attribute Information (Ordered): \r\n");
    // Scans all attributes once per order number, which sorts the listing without touching the
    // array. Attributes with orders 2, 0, 1 are printed as the second, the third, then the first.
    // An order outside 0 to count - 1 does not appear.
    for (int order = 0; order < vs->attributes.GetCount(); ++order)
        for (int i = 0; i < vs->attributes.GetCount(); ++i)
            if (vs->attributes[i].order == order) {
                const ShaderAttributeRecord& a = vs->attributes[i];
                line.Format("  %s : Order=%d, Type=%s Size=%d\r\n", a.name.GetText(), a.order,
                            ShaderTypeName(a.type), a.size);
                text.Append(line);
                ++entries;
            }
    // The headings alone make the text non-empty, so the entry count decides whether it is worth
    // logging. The caller receives the text either way.
    if (entries > 0)
        Debugger::Instance()->LogFiltered(kBuildReport, "%s", text.GetText());
    errorsOut = text;
    return true;
}

// ---- ShaderProgram ----

ShaderProgram::ShaderProgram() : impl(new ShaderProgramImpl()) {
    kind = Context::KindShaderProgram;
}

ShaderProgram::~ShaderProgram() {
    // The destructor of ShaderProgramImpl calls Release again during the reset, so Release has to
    // stay harmless when run twice.
    if (impl)
        impl->Release();
    impl.reset();
}

bool ShaderProgram::RestoreDeviceObjects() {
    // Rebuilds from the names the stage resources still carry. A failure shows in the log and not
    // in the result, which is true in either case.
    if (impl)
        impl->Rebuild();
    return true;
}

bool ShaderProgram::HasUniform(const InternString& name) const {
    if (!impl || !impl->IsComplete())
        return false;
    const ShaderSlot slot = impl->slots.Find(name, impl->GetVertexObject(), impl->GetPixelObject());
    // Only constant records count: a name that exists solely as a texture gives false, since
    // slot.texture is not consulted.
    return slot.vertex >= 0 || slot.pixel >= 0;
}

bool ShaderProgram::SetBytes(const InternString& name, const void* bytes, int byteCount) {
    // Complete when both stage objects exist; each is looked up once per setter.
    ShaderObjectVertex* vs = impl ? impl->GetVertexObject() : nullptr;
    ShaderObjectPixel* ps = impl ? impl->GetPixelObject() : nullptr;
    // A program lacking one stage takes no constants at all, not even in the stage it has.
    // Otherwise the result is true when at least one stage accepted the bytes.
    if (!vs || !ps)
        return false;
    return WriteShaderSlot(vs, ps, impl->slots.Find(name, vs, ps), bytes, byteCount);
}

bool ShaderProgram::SetFloat(const InternString& name, float value) {
    return SetBytes(name, &value, 4);
}

bool ShaderProgram::SetVector3(const InternString& name, const Math3D::Vector3& value) {
    // Copied member by member so that exactly 12 bytes are sent, whatever the layout of Vector3.
    const float v[3] = {value.x, value.y, value.z};
    return SetBytes(name, v, 12);
}

bool ShaderProgram::SetVector4(const InternString& name, const Math3D::Vector4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return SetBytes(name, v, 16);
}

bool ShaderProgram::SetColor(const InternString& name, const Math3D::Color& value) {
    const float v[4] = {value.r, value.g, value.b, value.a};
    return SetBytes(name, v, 16);
}

bool ShaderProgram::SetClipPlane(const Math3D::Vector4& value) {
    // Static, so the name is interned on the first call only and not for each draw.
    static const InternString clipPlane("ClipPlane");
    return SetVector4(clipPlane, value);
}

bool ShaderProgram::SetMatrix(const InternString& name, const Math3D::Matrix& value) {
    float t[16];
    // ShaderConstantSlots::WriteMatrix uses the same conversion. The two must stay alike, or a
    // matrix would reach the shader differently by name and by slot.
    ShaderMatrixBytes(value, t);
    return SetBytes(name, t, 64);
}

bool ShaderProgram::SetMatrixArray(const InternString& name, const Math3D::Matrix* values, int count) {
    // A null pointer is accepted only with a count of 0, which then passes on zero bytes.
    if (count < 0 || (!values && count > 0))
        return false;
    // The buffer is shared scratch storage, not owned by this call, so its contents must be
    // written out before anything else fills it. Three matrices take 3 * 64 = 192 bytes.
    std::vector<float>& t = ShaderArrayScratch();
    ShaderMatrixArrayBytes(values, count, t);
    return SetBytes(name, t.data(), count * 64);
}

bool ShaderProgram::SetVector4Array(const InternString& name, const Math3D::Vector4* values, int count) {
    if (count < 0 || (!values && count > 0))
        return false;
    // The vectors are the constant's bytes already (see the size check in Shader.cpp): no copy.
    return SetBytes(name, values, count * 16);
}

bool ShaderProgram::SetTexture(const InternString& name, Gpu::ShaderResourceView* view) {
    // Unlike SetBytes, this asks for the pixel stage only, so the vertex object handed to Find
    // below may be null.
    ShaderObjectPixel* ps = impl ? impl->GetPixelObject() : nullptr;
    if (!ps)
        return false;
    const ShaderSlot slot = impl->slots.Find(name, impl->GetVertexObject(), ps);
    return ps->SetTextureViewAt(slot.texture, view);
}

// ---- ShaderConstantCache ----

bool ShaderConstantCache::Resolve(ShaderProgram* program, const InternString& name) {
    // A rebuilt program may declare other constants: the build generation is part of the key.
    const uint64_t generation = program && program->impl ? program->impl->buildGeneration : 0;
    // state is 0 before the first lookup, then 1 for declared and -1 for not declared. It has to
    // be tested as well, because a null program with generation 0 equals the initial key and would
    // otherwise pass for an answer. The name is not compared, so one cache object serves one name.
    if (program == cachedProgram && generation == cachedGeneration && state != 0)
        return state == 1;
    const bool declared = program && program->HasUniform(name);
    state = declared ? 1 : -1;
    cachedProgram = program;
    cachedGeneration = generation;
    return declared;
}

}  // namespace Renderer
}  // namespace Tovra
