/*
 * Compiles vertex and pixel stages, keeps a CPU image of each stage's constant block and sends the
 * GPU only the range that changed. In a draw, BeginConstants opens a pass, the Set calls write
 * into the image by name, and EndConstants zeroes what the pass left out; shader selection and
 * UploadConstants then work from the finished image. The pixel stage has to select before the
 * vertex stage, whose choice depends on the pixel's. Pass numbers, change serials and value ends
 * let a draw that repeats the last one compare bytes instead of storing and uploading them.
 */
#include "render/Shader.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "foundation/Color.h"
#include "foundation/Debugger.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/View.h"
#include "render/GpuAccess.h"

namespace Tovra {
namespace Renderer {

namespace {

// Every stage is compiled with these: a request made ahead must be the load's own.
constexpr uint32_t kStageCompileFlags = Gpu::CompileFlag::EnableBackwardsCompatibility;
const char* const kStageSourceName = "";

// Compile and TranslateStagesAhead both take the entry point and target from these two functions,
// so their requests stay alike.
const char* StageEntry(bool vertex) {
    return vertex ? "VS" : "PS";
}

const char* StageTarget(bool vertex) {
    return vertex ? "vs_4_0" : "ps_5_0";
}

}  // namespace

// Returns a blob that the caller must release, or null on failure. The text in errors is replaced
// in either case and can hold compiler messages even when the stage compiled.
Gpu::Blob* CompileShaderStage(const String& source, const char* entry, const char* target, String& errors) {
    Gpu::Blob* code = nullptr;
    Gpu::Blob* messages = nullptr;
    const Gpu::Result result =
        Gpu::CompileShader(source.GetText(), static_cast<size_t>(source.GetLength()), kStageSourceName, entry,
                           target, kStageCompileFlags, 0, &code, &messages);
    errors = "";
    if (messages) {
        // The message ends at its first zero byte or at the end of the buffer, whichever comes
        // first, so a text without a terminator is not read past its end.
        AssignRange(errors, static_cast<const char*>(messages->GetBufferPointer()),
                    static_cast<int>(strnlen(static_cast<const char*>(messages->GetBufferPointer()),
                                             messages->GetBufferSize())));
        messages->Release();
    }
    // A result other than Ok counts as a failure even when a blob came with it, and that blob is
    // released here.
    if (result != Gpu::Results::Ok || !code) {
        Gpu::SafeRelease(code);
        errors.AppendText("\r\nD3DXCompileShader() - FAILED");
        return nullptr;
    }
    return code;
}

// Gathers the source, entry point, target and flags that Compile would use for each stage, and
// hands them over as one batch owned by the caller. A stage without a name or a readable source is
// left out without stopping the others.
std::unique_ptr<Gpu::CompileBatch> TranslateStagesAhead(const std::vector<ShaderStageName>& stages) {
    std::vector<Gpu::CompileRequest> requests;
    for (const ShaderStageName& stage : stages) {
        String source;
        if (!stage.name || !ShaderSource::ReadStageSource(stage.name, stage.vertex, source))
            continue;
        Gpu::CompileRequest request;
        request.source.assign(source.GetText() ? source.GetText() : "",
                              static_cast<size_t>(source.GetLength()));
        request.sourceName = kStageSourceName;
        request.entryPoint = StageEntry(stage.vertex);
        request.target = StageTarget(stage.vertex);
        request.flags1 = kStageCompileFlags;
        requests.push_back(std::move(request));
    }
    return std::unique_ptr<Gpu::CompileBatch>(new Gpu::CompileBatch(requests));
}

namespace {

constexpr int32_t kShaderLoadReport = 0x8;

// One counter serves all stages, so no two layouts share a stamp, and being atomic it gives two
// threads different numbers. It is raised before use, so the first stamp is 1.
std::atomic<uint64_t> gShaderLayoutStamps{0};

// Whether a constant's image already holds the bytes: the widths every draw writes (a vector, a
// matrix) compare inline instead of through the library call.
bool SameConstantBytes(const uint8_t* image, const void* bytes, size_t count) {
    switch (count) {
        case 16:
            return std::memcmp(image, bytes, 16) == 0;
        case 64:
            return std::memcmp(image, bytes, 64) == 0;
        default:
            return std::memcmp(image, bytes, count) == 0;
    }
}

}  // namespace

// Transposes the matrix, because HLSL packs matrices by column unless told otherwise. The input
// and output must not overlap: in place, out[1] would overwrite m[1] before the second row reads
// it.
void ShaderMatrixBytes(const Math3D::Matrix& in, float out[16]) {
    // Written out: every draw transposes a few matrices, and the loop form stays a loop.
    const float* m = in.m;
    out[0] = m[0], out[1] = m[4], out[2] = m[8], out[3] = m[12];
    out[4] = m[1], out[5] = m[5], out[6] = m[9], out[7] = m[13];
    out[8] = m[2], out[9] = m[6], out[10] = m[10], out[11] = m[14];
    out[12] = m[3], out[13] = m[7], out[14] = m[11], out[15] = m[15];
}

// A negative count would turn into a huge size in the cast, so callers check it first, as
// SetMatrixArray does.
void ShaderMatrixArrayBytes(const Math3D::Matrix* values, int count, std::vector<float>& out) {
    out.resize(static_cast<size_t>(count) * 16);
    for (int i = 0; i < count; ++i)
        ShaderMatrixBytes(values[i], &out[static_cast<size_t>(i) * 16]);
}

// Constant arrays of vectors take the vectors' own bytes: x, y, z, w, packed.
static_assert(sizeof(Math3D::Vector4) == 16 && std::is_standard_layout<Math3D::Vector4>::value &&
                  offsetof(Math3D::Vector4, w) == 12,
              "a Vector4 array is the constant's bytes");

// One buffer per thread, which keeps its capacity between draws. Its contents last until the next
// user on the same thread, which is enough because SetBytes copies them before it returns.
std::vector<float>& ShaderArrayScratch() {
    thread_local std::vector<float> scratch;
    return scratch;
}

// ---- ShaderImpl ----

ShaderImpl::~ShaderImpl() {
    Gpu::SafeRelease(constantBuffer);
}

void ShaderImpl::ReleaseDeviceObjects() {
    Gpu::SafeRelease(constantBuffer);
    // With the buffer gone there is nothing to send to; BuildConstants fills a new buffer from the
    // whole image.
    changedBegin = changedEnd = 0;
}

// Flags the constants whose values choose a shader variant, so that writes to the others do not
// cause a new choice. Setting decisionsChanged forces the first choice after a compile.
void ShaderImpl::MarkDecidingRecords(const ShaderVariants& variants) {
    for (int i = 0; i < uniforms.GetCount(); ++i)
        uniforms[i].decides = variants.Decides(i);
    decisionsChanged = true;
}

// Recorded link writes name constants by index, and an index loses its meaning when the layout
// changes, so they are dropped together with the old stamp.
void ShaderImpl::NewLayoutStamp() {
    layoutStamp = ++gShaderLayoutStamps;
    linkWrites.Clear();
}

// Scans the constant block out of the source and creates its GPU buffer. A source that declares no
// constants succeeds without a buffer.
bool ShaderImpl::BuildConstants(const String& source, String& errors) {
    linkWrites.Clear();
    String message;
    const bool scanned = ShaderSourceScanner::ScanConstantBuffer(source, uniforms, message);
    // Counted before the failure exit, so the two totals agree with the records the scan left
    // behind, even an incomplete set.
    CountHolding();
    if (!scanned) {
        Debugger::Instance()->LogFiltered(kShaderLoadReport, "Uniform FxLookup() - FAILED %s",
                                          message.GetText());
        return false;
    }
    NewLayoutStamp();
    Gpu::SafeRelease(constantBuffer);
    // The new buffer is created with the image as its first contents, so no change is waiting for
    // upload.
    changedBegin = changedEnd = 0;
    // Its declaration names a constant once; the stage reads the ones named again.
    const size_t length = static_cast<size_t>(source.GetLength());
    for (int i = 0; i < uniforms.GetCount(); ++i) {
        ShaderUniformRecord& record = uniforms[i];
        // A constant that is only declared still has its bytes kept in the image, but writing it
        // does not widen the range to upload.
        record.read = ShaderWordCount(source.GetText(), length, record.name.GetText()) >= 2;
    }
    if (uniforms.byteSize <= 0)
        return true;
    Gpu::Device* device = GpuAccess::GetDevice();
    // The GPU takes constant blocks in whole 16-byte registers; the engine's
    // offsets and image stay as scanned and the tail of the last register is zero.
    const uint32_t rounded = (static_cast<uint32_t>(uniforms.byteSize) + 15u) & ~15u;
    // For a block of 20 bytes the rounding gives (20 + 15) & ~15 = 32, so 12 zero bytes follow the
    // scanned ones.
    std::vector<uint8_t> initial(rounded, 0);
    std::memcpy(initial.data(), uniforms.cpuCopy.data(), uniforms.cpuCopy.size());
    Gpu::BufferDesc desc;
    desc.byteWidth = rounded;
    desc.usage = Gpu::Usage::Dynamic;
    desc.bindFlags = Gpu::Bind::ConstantBuffer;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    Gpu::SubresourceData data;
    data.data = initial.data();
    if (!device || device->CreateBuffer(&desc, &data, &constantBuffer) != Gpu::Results::Ok) {
        constantBuffer = nullptr;
        errors.AppendText("\r\nCreatePixelShader Create Constant Buffer - FAILED");
        return false;
    }
    return true;
}

// False means that the stage has no such constant or no constant block. A value equal to the
// stored one still returns true.
bool ShaderImpl::SetBytes(const InternString& name, const void* bytes, int byteCount) {
    if (uniforms.cpuCopy.empty())
        return false;
    const int at = uniforms.IndexOf(name);
    return at >= 0 && WriteConstant(at, bytes, byteCount);
}

// Keeps a single half-open range around all changes: bytes 0 to 16 and then 64 to 80 give 0 to 80,
// with the untouched bytes between them sent as well. An empty range is replaced and not merged,
// as its zero start would pull the new range down to the beginning of the block.
void ShaderImpl::MarkChanged(int32_t begin, int32_t end) {
    if (changedBegin >= changedEnd) {
        changedBegin = begin;
        changedEnd = end;
        return;
    }
    changedBegin = std::min(changedBegin, begin);
    changedEnd = std::max(changedEnd, end);
}

// Zeroes a constant's bytes from the given offset to its end. Bytes at or past valueEnd are zero
// already, so a start there has nothing to do.
void ShaderImpl::ZeroRecordBytes(ShaderUniformRecord& record, int32_t from) {
    // Raised even when no byte changes, so link writes recorded earlier stop counting as held.
    record.changedAt = ++changeSerial;
    // The record's size counts 4-byte units, and the end is also clipped to the image.
    const int32_t end =
        std::min(record.offset + record.size * 4, static_cast<int32_t>(uniforms.cpuCopy.size()));
    from = std::max(from, record.offset);
    if (from < 0 || end <= from || from >= record.valueEnd)
        return;
    uint8_t* at = uniforms.cpuCopy.data() + from;
    const size_t n = static_cast<size_t>(end - from);
    // Everything from here on is zero afterwards, whichever way the test below goes. That test
    // compares the bytes with themselves shifted by one: a zero first byte and equal neighbours
    // mean that all are zero. At least one byte is left here, so n - 1 cannot wrap.
    record.valueEnd = from;
    // Most constants left out of a pass are zero already; those send nothing.
    if (at[0] == 0 && std::memcmp(at, at + 1, n - 1) == 0)
        return;
    std::memset(at, 0, n);
    if (record.read)
        MarkChanged(from, end);
    if (record.decides)
        decisionsChanged = true;
}

// Expects a count already clipped by WriteConstant and bytes that differ from the image. The
// raised serial tells HoldsLinkWrites that this constant no longer has the value a link recorded.
void ShaderImpl::StoreConstantBytes(ShaderUniformRecord& record, const void* bytes, int count) {
    std::memcpy(uniforms.cpuCopy.data() + record.offset, bytes, static_cast<size_t>(count));
    record.changedAt = ++changeSerial;
    // Equal bytes leave the image as it was, and with it where its values end.
    record.valueEnd = std::max(record.valueEnd, record.offset + count);
    if (record.read)
        MarkChanged(record.offset, record.offset + count);
    if (record.decides)
        decisionsChanged = true;
}

// Writes one constant and keeps the totals that EndConstants relies on. Suppose a 16-byte constant
// held a full vector and the first write of this pass brings 12 bytes: the last 4 are zeroed, then
// the 12 are compared and stored only if they differ. A 64-byte matrix sent to the same constant
// is cut to 16 bytes.
bool ShaderImpl::WriteConstant(int index, const void* bytes, int byteCount) {
    if (uniforms.cpuCopy.empty() || index < 0 || index >= uniforms.GetCount())
        return false;
    ShaderUniformRecord& record = uniforms[index];
    // Providers write fixed widths (17 or 30 entries, a vector into a float):
    // never past the declared uniform, never past the image.
    const int room = std::min(record.size * 4, static_cast<int>(uniforms.cpuCopy.size()) - record.offset);
    const int count = std::min(byteCount, room);
    // Both states are read before anything changes, because the totals at the end need to know how
    // the record stood before this write.
    const bool firstWrite = !uniforms.Assigned(record);
    const bool held = record.holdsValue;
    // The first write of a pass finds the constant zero, as after a clear (only
    // the bytes past a shorter write can hold an older value, and none past valueEnd: the
    // usual fixed-width write calls nothing).
    if (firstWrite && held && record.offset >= 0 && count < room &&
        record.offset + std::max(count, 0) < record.valueEnd)
        ZeroRecordBytes(record, record.offset + std::max(count, 0));
    // Set even if the bytes turn out equal: a constant left unmarked would be zeroed by
    // EndConstants.
    record.assignedPass = uniforms.pass;
    if (linkWrites.Recording())
        linkWrites.Note(index, firstWrite);
    if (count > 0 && record.offset >= 0) {
        // Most writes of a draw find the bytes the last draw left: they only compare.
        if (!SameConstantBytes(uniforms.cpuCopy.data() + record.offset, bytes, static_cast<size_t>(count)))
            StoreConstantBytes(record, bytes, count);
        record.holdsValue = true;
    }
    // A constant enters holding once, when it first gets a value, and assignedHolding once per
    // pass. Writing a held constant twice in one pass adds 0 and 1 the first time, then 0 and 0.
    if (record.holdsValue) {
        holding += held ? 0 : 1;
        assignedHolding += firstWrite ? 1 : 0;
    }
    return true;
}

bool ShaderImpl::SetFloat(const InternString& name, float value) {
    return SetBytes(name, &value, 4);
}

bool ShaderImpl::SetVector3(const InternString& name, const Math3D::Vector3& value) {
    const float v[3] = {value.x, value.y, value.z};
    // Only 12 bytes are sent. If the constant is declared as four floats, the first write of the
    // pass also zeroes an older fourth component.
    return SetBytes(name, v, 12);
}

bool ShaderImpl::SetVector4(const InternString& name, const Math3D::Vector4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return SetBytes(name, v, 16);
}

bool ShaderImpl::SetColor(const InternString& name, const Math3D::Color& value) {
    const float v[4] = {value.r, value.g, value.b, value.a};
    return SetBytes(name, v, 16);
}

bool ShaderImpl::SetClipPlane(const Math3D::Vector4& value) {
    // Interned once, so later draws reuse the name instead of looking up its text again.
    static const InternString clipPlane("ClipPlane");
    return SetVector4(clipPlane, value);
}

bool ShaderImpl::SetMatrix(const InternString& name, const Math3D::Matrix& value) {
    float t[16];
    ShaderMatrixBytes(value, t);
    return SetBytes(name, t, 64);
}

bool ShaderImpl::SetMatrixArray(const InternString& name, const Math3D::Matrix* values, int count) {
    if (count < 0 || (!values && count > 0))
        return false;
    std::vector<float>& t = ShaderArrayScratch();
    ShaderMatrixArrayBytes(values, count, t);
    // SetBytes copies the scratch before returning, so the next array on this thread may overwrite
    // it.
    return SetBytes(name, t.data(), count * 64);
}

bool ShaderImpl::SetVector4Array(const InternString& name, const Math3D::Vector4* values, int count) {
    // Null is accepted with a count of 0. Such a write marks the constant as written in this pass
    // and, if it is the first, zeroes what the constant held.
    if (count < 0 || (!values && count > 0))
        return false;
    // The vectors are the constant's bytes already (see the size check above): no copy.
    return SetBytes(name, values, count * 16);
}

// Forgets all values at once, unlike BeginConstants, which keeps them for comparison. The raised
// serials make recorded link writes stale, and the whole image is marked for the next upload,
// including constants the stage does not read.
void ShaderImpl::ClearConstants() {
    for (int i = 0; i < uniforms.GetCount(); ++i) {
        uniforms[i].holdsValue = false;
        uniforms[i].valueEnd = uniforms[i].offset;
        uniforms[i].changedAt = ++changeSerial;
    }
    uniforms.NextPass();
    std::fill(uniforms.cpuCopy.begin(), uniforms.cpuCopy.end(), 0);
    holding = assignedHolding = 0;
    decisionsChanged = true;
    if (!uniforms.cpuCopy.empty())
        MarkChanged(0, static_cast<int32_t>(uniforms.cpuCopy.size()));
}

// The new pass number makes all records unassigned without touching them. Their bytes stay in
// place, so a draw that writes the same values again only compares. EndConstants must follow
// before the upload, or constants this pass does not write keep the last draw's values.
void ShaderImpl::BeginConstants() {
    uniforms.NextPass();
    assignedHolding = 0;
}

// Gives the pass the result of starting from a zeroed block without clearing one. With 5 constants
// holding values and 4 of them written again, the loop finds the fifth and zeroes it.
void ShaderImpl::EndConstants() {
    // Every constant that held a value was written again: nothing to zero.
    if (assignedHolding == holding)
        return;
    for (int i = 0; i < uniforms.GetCount(); ++i) {
        ShaderUniformRecord& record = uniforms[i];
        if (record.holdsValue && !uniforms.Assigned(record)) {
            ZeroRecordBytes(record, record.offset);
            // Once it holds nothing, later passes can take the early exit again without this
            // constant being written.
            record.holdsValue = false;
            record.changedAt = ++changeSerial;
            --holding;
        }
    }
}

// Tells whether the constants a link wrote last time still stand as it left them, in which case
// KeepLinkWrites can take the place of writing them again. One record changed after the entry's
// serial, or an index beyond the current layout, is enough to refuse.
bool ShaderImpl::HoldsLinkWrites(const void* link, uint64_t stamp) const {
    const ShaderLinkWrites::Entry* entry = linkWrites.Find(link, stamp);
    if (!entry)
        return false;
    for (int32_t index : entry->records)
        if (index >= uniforms.GetCount() || uniforms[index].changedAt > entry->serial)
            return false;
    return true;
}

// To be called in the same pass after HoldsLinkWrites has returned true, since the indices are not
// checked again here.
void ShaderImpl::KeepLinkWrites(const void* link, uint64_t stamp) {
    const ShaderLinkWrites::Entry* entry = linkWrites.Find(link, stamp);
    if (!entry)
        return;
    // As the provider's writes of equal bytes would: written in this pass, nothing stored.
    for (int32_t index : entry->records) {
        ShaderUniformRecord& record = uniforms[index];
        // Counting a record twice could make assignedHolding reach holding too early; EndConstants
        // would then return at once and leave an old value in another constant.
        if (uniforms.Assigned(record))
            continue;
        record.assignedPass = uniforms.pass;
        if (record.holdsValue)
            ++assignedHolding;
    }
}

// Rebuilds both totals from the records, for use after a scan has set the records up anew.
// Elsewhere they are kept up to date step by step.
void ShaderImpl::CountHolding() {
    holding = assignedHolding = 0;
    for (int i = 0; i < uniforms.GetCount(); ++i) {
        holding += uniforms[i].holdsValue ? 1 : 0;
        assignedHolding += uniforms[i].holdsValue && uniforms.Assigned(uniforms[i]) ? 1 : 0;
    }
}

// Sends the changed range of the image to the GPU. False means that there is no buffer or no
// context; a refused update still returns true but keeps its range, so later changes are merged
// into it and sent together.
bool ShaderImpl::UploadConstants() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!constantBuffer || !context)
        return false;
    // An unchanged block keeps the GPU's copy, and with it the driver's stage state.
    if (changedBegin >= changedEnd)
        return true;
    const int32_t size = static_cast<int32_t>(uniforms.cpuCopy.size());
    const int32_t begin = std::max(changedBegin, 0);
    const int32_t end = std::min(changedEnd, size);
    if (end > begin &&
        !context->UpdateBuffer(constantBuffer, static_cast<uint32_t>(begin),
                               static_cast<uint32_t>(end - begin), uniforms.cpuCopy.data() + begin))
        return true;  // the GPU keeps its previous contents; the bytes go with the next upload
    changedBegin = changedEnd = 0;
    return true;
}

// ---- vertex stage object ----

ShaderObjectVertex::~ShaderObjectVertex() {
    // The qualified call runs this class's own release, whatever a derived class may define.
    ShaderObjectVertex::ReleaseDeviceObjects();
}

void ShaderObjectVertex::ReleaseDeviceObjects() {
    ShaderImpl::ReleaseDeviceObjects();
    // Both pointers come from the variants, so they are cleared before the variants are released.
    selected = nullptr;
    copy = nullptr;
    pairedWith = 0;
    decisionsChanged = true;
    variants.Release();
    Gpu::SafeRelease(inputLayout);
    Gpu::SafeRelease(vertexShader);
}

// Drops the old shader, layout and variants before compiling, so after a failure no earlier shader
// stays in use. The steps run in a fixed order: byte code, shader object, input layout, then
// constants and variants.
bool ShaderObjectVertex::Compile(const String& source, String& errors) {
    selected = nullptr;
    copy = nullptr;
    pairedWith = 0;
    decisionsChanged = true;
    variants.Release();
    Gpu::SafeRelease(inputLayout);
    Gpu::SafeRelease(vertexShader);
    Gpu::Blob* code = CompileShaderStage(source, StageEntry(true), StageTarget(true), errors);
    if (!code)
        return false;
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(),
                                              &vertexShader) != Gpu::Results::Ok) {
        vertexShader = nullptr;
        errors.AppendText("\r\nCreateVertexShader - FAILED");
        code->Release();
        return false;
    }
    VertexDecl11Array elements;
    String message;
    if (!ShaderSourceScanner::ScanVertexInput(source, attributes, elements, message)) {
        errors.AppendText("\r\nFail to make .fx file Lookup Table\r\nERROR : ");
        errors.Append(message);
        code->Release();
        return false;
    }
    // Direct3D checks the layout against the input signature in the compiled code, so the blob has
    // to live until this call is over.
    if (device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()),
                                  code->GetBufferPointer(), code->GetBufferSize(),
                                  &inputLayout) != Gpu::Results::Ok) {
        inputLayout = nullptr;
        Debugger::Instance()->LogFiltered(kShaderLoadReport, "CreateVertexDeclaration() - FAILED");
        code->Release();
        return false;
    }
    code->Release();
    // Variant keys are built from the constant records, so variants are prepared only when those
    // records exist.
    if (BuildConstants(source, errors)) {
        variants.Prepare(source, uniforms);
        MarkDecidingRecords(variants);
    }
    return true;
}

// Picks between the vertex shader as compiled and a copy made for the current deciding values. The
// copy is tied to the pixel stage's choice, so the pixel stage must have selected for this draw
// already.
Gpu::VertexShader* ShaderObjectVertex::SelectShader(const ShaderObjectPixel& pixel) {
    if (!vertexShader || !variants.TakesDecisions()) {
        selected = nullptr;
        return vertexShader;
    }
    if (VertexCopiesHeld()) {
        // Chosen again at the first draw after the hold.
        selected = nullptr;
        decisionsChanged = true;
        return vertexShader;
    }
    // Unchanged deciding values keep the copy they chose, and beside the same pixel copy it draws or not
    // as before.
    const ShaderVariantKey* pixelKey = pixel.SelectedKey();
    // Zero stands for a pixel stage that draws without a copy.
    const uint64_t pixelCopy = pixelKey ? pixel.SelectedShader()->Uid() : 0;
    if (!decisionsChanged && pixelCopy == pairedWith)
        return SelectedShader();
    // When only the pixel copy changed, the key and the vertex copy still hold, and just the
    // pairing below is judged again.
    if (decisionsChanged) {
        decisionsChanged = false;
        variants.KeyOf(uniforms, key);
        copy = variants.VertexShaderFor(key, shaderName.GetText(), vertexShader);
    }
    pairedWith = pixelCopy;
    // The copy is used only beside a pixel copy that takes flat values and whose key agrees with
    // this one. Otherwise selected goes null, as it does above when the shader is used as
    // compiled; copy itself is kept for a later pairing.
    selected = copy && pixel.TakesFlatValues() && pixelKey &&
                       ShaderVariants::Agree(variants, key, pixel.variants, *pixelKey)
                   ? copy
                   : nullptr;
    return SelectedShader();
}

// ---- pixel stage object ----

ShaderObjectPixel::~ShaderObjectPixel() {
    ShaderObjectPixel::ReleaseDeviceObjects();
}

void ShaderObjectPixel::ReleaseDeviceObjects() {
    ShaderImpl::ReleaseDeviceObjects();
    selected = nullptr;
    decisionsChanged = true;
    variants.Release();
    Gpu::SafeRelease(pixelShader);
    // Each filled slot owns a reference to its view, which would keep the texture alive after the
    // stage's other device objects are gone.
    ClearTextureSlots();
}

void ShaderObjectPixel::ClearTextureSlots() {
    for (Gpu::ShaderResourceView*& view : textureSlots)
        Gpu::SafeRelease(view);
}

// Works like the vertex stage's Compile without an input layout, so the byte code can be released
// as soon as the shader object exists.
bool ShaderObjectPixel::Compile(const String& source, String& errors) {
    selected = nullptr;
    decisionsChanged = true;
    variants.Release();
    Gpu::SafeRelease(pixelShader);
    Gpu::Blob* code = CompileShaderStage(source, StageEntry(false), StageTarget(false), errors);
    if (!code)
        return false;
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), &pixelShader) !=
                       Gpu::Results::Ok) {
        pixelShader = nullptr;
        errors.AppendText("\r\nCreatePixelShader - FAILED");
        code->Release();
        return false;
    }
    code->Release();
    if (BuildConstants(source, errors)) {
        String message;
        ShaderSourceScanner::ScanSamplers(source, samplers, message);
        // BuildConstants gave out a stamp before the samplers were scanned. A new one covers the
        // sampler positions too, which SetTextureViewAt takes as indices.
        NewLayoutStamp();
        // Looked up as a whole word in the source; the vertex stage uses its copy only when this
        // is true.
        takesFlatValues = ShaderWordCount(source.GetText(), size_t(source.GetLength()), "SCENE_FLAT_IN") > 0;
        variants.Prepare(source, uniforms);
        MarkDecidingRecords(variants);
    }
    return true;
}

// Builds a key from the deciding constants and asks the variants for the matching shader. While no
// deciding value changes, the last choice is returned without building a key.
Gpu::PixelShader* ShaderObjectPixel::SelectShader() {
    if (!pixelShader || !variants.TakesDecisions()) {
        selected = nullptr;
        return pixelShader;
    }
    if (!decisionsChanged)
        return SelectedShader();
    decisionsChanged = false;
    variants.KeyOf(uniforms, key);
    selected = variants.PixelShaderFor(key, shaderName.GetText());
    return SelectedShader();
}

bool ShaderObjectPixel::SetTextureView(const InternString& name, Gpu::ShaderResourceView* view) {
    return SetTextureViewAt(samplers.IndexOf(name), view);
}

// The argument at is a position in the scanned sampler list, not a texture slot; the slot comes
// from the record and is checked on its own before it indexes the array.
bool ShaderObjectPixel::SetTextureViewAt(int at, Gpu::ShaderResourceView* view) {
    if (at < 0 || at >= samplers.GetCount())
        return false;
    const int slot = samplers[at].slot;
    if (slot < 0 || slot >= ShaderTextureSlotCount)
        return false;
    // A slot keeps its view until replaced, possibly past the frame buffer or
    // texture that made it, so it holds a reference of its own.
    Gpu::ShaderResourceView*& held = textureSlots[slot];
    // Setting the same view again touches no reference count. For a different one, the new
    // reference is taken before the old is released, so the new view survives even if the old one
    // was keeping it alive.
    if (held != view) {
        if (view)
            view->AddRef();
        Gpu::SafeRelease(held);
        held = view;
    }
    return true;
}

bool ShaderObjectPixel::SetFrameDepthTexture(Gpu::ShaderResourceView* view) {
    static const InternString depthName("TextureFrameDepth");
    return SetTextureView(depthName, view);
}

// Sends all slots in one call, the empty ones as null, so a texture bound by an earlier shader
// does not stay visible in a slot this stage leaves unused.
void ShaderObjectPixel::BindTextures() {
    if (Gpu::DeviceContext* context = GpuAccess::GetContext())
        context->PSSetShaderResources(0, ShaderTextureSlotCount, textureSlots);
}

// ---- Shader and its stages ----

Shader::Shader() {
    kind = Context::KindShaderStage;
}

Shader::~Shader() {}

bool Shader::Load(const char*) {
    return false;
}

// Loads or reloads a stage by name. The vertex flag must match the kind of object already held,
// because the casts below rely on it.
bool Shader::LoadStage(const char* shaderName, bool vertex) {
    // Cleared first, so a source that cannot be read leaves the stage marked as not compiled.
    compiled = false;
    // The object is missing after a device release, and this is where a restore gets its new one.
    if (!object) {
        if (vertex)
            object.reset(new ShaderObjectVertex());
        else
            object.reset(new ShaderObjectPixel());
    }
    // Stored before the source is read, so RestoreStage can try the same name again after a failed
    // load.
    name = InternString(shaderName);
    String source;
    const bool read = vertex ? ShaderSource::LoadVertexSource(shaderName, source)
                             : ShaderSource::LoadPixelSource(shaderName, source);
    if (!read)
        return false;
    if (vertex)
        static_cast<ShaderObjectVertex*>(object.get())->shaderName = name;
    else
        static_cast<ShaderObjectPixel*>(object.get())->shaderName = name;
    compiled = object->Compile(source, errors);
    return compiled;
}

bool Shader::RestoreStage(bool vertex) {
    // LoadStage overwrites name, so the text passed to it comes from this copy.
    const InternString held = name;
    const bool loaded = LoadStage(held.GetText(), vertex);
    if (!loaded) {
        Debugger::Instance()->LogFiltered(kShaderLoadReport, "Resource::Shader Compile Error %s",
                                          held.GetText());
        Debugger::Instance()->LogFiltered(kShaderLoadReport, "%s", errors.GetText());
    }
    return loaded;
}

ShaderVertex::ShaderVertex() {
    object.reset(new ShaderObjectVertex());
}

ShaderVertex::~ShaderVertex() {
    object.reset();
}

// Drops the whole stage object, including the CPU image of its constants and its variants. Only
// what Shader itself keeps survives, and the name is all RestoreDeviceObjects needs to load the
// stage again.
bool ShaderVertex::ReleaseDeviceObjects() {
    DestroyObject();
    return true;
}

bool ShaderVertex::RestoreDeviceObjects() {
    return RestoreStage(true);
}

bool ShaderVertex::Load(const char* shaderName) {
    return LoadStage(shaderName, true);
}

void ShaderVertex::DestroyObject() {
    object.reset();
}

// Between a device release and the restore there is no object, and the call then does nothing.
void ShaderVertex::ClearConstants() {
    if (object)
        object->ClearConstants();
}

ShaderPixel::ShaderPixel() {
    object.reset(new ShaderObjectPixel());
}

ShaderPixel::~ShaderPixel() {
    object.reset();
}

// Also lets go of the texture views held in the slots; a restore does not bring them back, so they
// have to be set again.
bool ShaderPixel::ReleaseDeviceObjects() {
    DestroyObject();
    return true;
}

bool ShaderPixel::RestoreDeviceObjects() {
    return RestoreStage(false);
}

bool ShaderPixel::Load(const char* shaderName) {
    return LoadStage(shaderName, false);
}

void ShaderPixel::DestroyObject() {
    object.reset();
}

// Clears the constants only; texture slots keep their views.
void ShaderPixel::ClearConstants() {
    if (object)
        object->ClearConstants();
}

}  // namespace Renderer
}  // namespace Tovra
