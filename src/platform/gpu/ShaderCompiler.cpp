/*
 * Turns HLSL vertex and pixel shaders into the layer's byte code, going through SPIR-V to GLSL.
 * CompileShader asks the disk cache first, then a live CompileBatch that may have translated the
 * request ahead on a worker thread, and only then calls Translate itself; new successful results
 * go to the cache. Batches and CompileShader meet in aheadTasks, a table by cache key, so both
 * must build the key from the same request fields. aheadMutex guards the table and each task's own
 * mutex guards its phase and result; the two are not held together.
 */
#include "platform/gpu/ShaderCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gpu/ShaderBytecode.h"
#include "platform/gpu/ShaderCache.h"

namespace Tovra {
namespace Gpu {

Blob* Blob::Create(const void* data, size_t size) {
    return new Blob(data, size);
}

// The extra byte is not counted in size_: a message of 5 characters takes 6 bytes and reports 5.
// With size 0 nothing is copied, so data may then be null.
Blob::Blob(const void* data, size_t size) : data_(new uint8_t[size + 1]), size_(size) {
    if (size) {
        std::memcpy(data_, data, size);
    }
    data_[size] = 0;  // message texts stay readable as C strings
}

Blob::~Blob() {
    delete[] data_;
}

namespace {

// SPIR-V has one binding space per set, the original one per register class
// (t#, s#, b#). Each class gets its own range, so that registers and implicit
// assignments of one class never collide with another's.
constexpr uint32_t kSamplerBindingBase = 100;
// Register t3 stays at binding 3, s3 moves to 103 and b3 to 203. Translate adds these bases and
// TranslateToGlsl subtracts them again, so both must use the same constants.
constexpr uint32_t kConstantBindingBase = 200;

// Runs once per process, whichever thread comes first; others wait in call_once until glslang is
// ready. The matching cleanup is left to process exit.
void InitializeGlslang() {
    static std::once_flag once;
    std::call_once(once, [] {
        glslang::InitializeProcess();
        std::atexit([] { glslang::FinalizeProcess(); });
    });
}

// Splits "TEXCOORD12" into "TEXCOORD" and 12; names are compared in upper case.
void SplitSemantic(const char* text, std::string* name, uint32_t* index) {
    std::string s = text ? text : "";
    // Walks back over the trailing digits: "TEXCOORD12" has 10 characters and digits stops at 8,
    // so the name is the first 8 and the index 12. "POSITION" has none and gets index 0; a null
    // text gives an empty name.
    size_t digits = s.size();
    // The cast matters: isdigit and toupper are undefined for negative char values.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) {
        --digits;
    }
    *index = digits < s.size() ? static_cast<uint32_t>(std::strtoul(s.c_str() + digits, nullptr, 10)) : 0;
    name->clear();
    for (size_t i = 0; i < digits; ++i) {
        name->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))));
    }
}

// A combined pair carries only variable ids, so the texture's type is looked up in the list of
// separate images. A texture that is not listed counts as Texture2D.
ViewDimension DimensionOf(spvc_compiler compiler, spvc_resources resources, spvc_variable_id id) {
    const spvc_reflected_resource* images = nullptr;
    size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &images, &count);
    spvc_type_id typeId = 0;
    for (size_t i = 0; i < count; ++i) {
        if (images[i].id == id) {
            typeId = images[i].type_id;
        }
    }
    if (typeId == 0) {
        return ViewDimension::Texture2D;
    }
    spvc_type type = spvc_compiler_get_type_handle(compiler, typeId);
    switch (spvc_type_get_image_dimension(type)) {
        case SpvDim1D:
            return ViewDimension::Texture1D;
        case SpvDim3D:
            return ViewDimension::Texture3D;
        case SpvDimCube:
            return ViewDimension::TextureCube;
        default:
            return spvc_type_get_image_multisampled(type) ? ViewDimension::Texture2DMS
                                                          : ViewDimension::Texture2D;
    }
}

// Owns everything the cross compiler hands out, such as the parsed module, the compiler, the
// resource lists and the strings. Destroying it on each return frees them all, so whatever must
// outlive TranslateToGlsl has to be copied.
struct CrossContext {
    spvc_context context = nullptr;
    ~CrossContext() {
        if (context) {
            spvc_context_destroy(context);
        }
    }
};

// SPIR-V to GLSL 4.50: constant blocks flattened to vec4 arrays (members keep
// their HLSL offsets), texture/sampler pairs combined at the texture register.
bool TranslateToGlsl(const std::vector<uint32_t>& spirv, ShaderBytecode* code, std::string* messages) {
    CrossContext cross;
    if (spvc_context_create(&cross.context) != SPVC_SUCCESS) {
        *messages += "SPIR-V cross compiler unavailable\n";
        return false;
    }
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    // The compiler takes over the parsed module, so ir must not be used after this call.
    if (spvc_context_parse_spirv(cross.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS) {
        *messages += spvc_context_get_last_error_string(cross.context);
        return false;
    }
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_TRUE);
    // The options count only once installed, and that has to happen before the compile call at the
    // end.
    spvc_compiler_install_compiler_options(compiler, options);

    // Holds all declared resources and serves the vertex inputs and texture types below; constant
    // blocks come from the narrower active list instead.
    spvc_resources resources = nullptr;
    spvc_compiler_create_shader_resources(compiler, &resources);
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;

    // Only blocks the stage reads get a slot: the front end leaves an unread block unbound.
    spvc_set active = nullptr;
    spvc_resources activeResources = nullptr;
    if (spvc_compiler_get_active_interface_variables(compiler, &active) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources_for_active_variables(compiler, &activeResources, active) !=
            SPVC_SUCCESS) {
        *messages += spvc_context_get_last_error_string(cross.context);
        *messages += "\n";
        return false;
    }
    spvc_resources_get_resource_list_for_type(activeResources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list,
                                              &count);
    for (size_t i = 0; i < count; ++i) {
        ShaderConstantSlot slot;
        // Binding 203 gives slot 3. A binding below the base wraps to a huge unsigned number,
        // which the range test below refuses.
        slot.slot =
            spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding) - kConstantBindingBase;
        size_t bytes = 0;
        spvc_compiler_get_declared_struct_size(
            compiler, spvc_compiler_get_type_handle(compiler, list[i].base_type_id), &bytes);
        // Rounds up to whole vec4s: a block of 20 bytes needs (20 + 15) / 16 = 2.
        slot.vec4Count = static_cast<uint32_t>((bytes + 15) / 16);
        if (slot.slot >= kConstantBufferSlots) {
            *messages += "constant buffer register out of range\n";
            return false;
        }
        // Both the block type and the variable get this name, for example "vl_cb3", so that the
        // flattened array in the GLSL carries the name recorded in the slot. Renaming has to come
        // before the text is generated.
        slot.name = "vl_cb" + std::to_string(slot.slot);
        spvc_compiler_set_name(compiler, list[i].base_type_id, slot.name.c_str());
        spvc_compiler_set_name(compiler, list[i].id, slot.name.c_str());
        // A block that cannot be turned into a plain vec4 array ends the translation.
        if (spvc_compiler_flatten_buffer_block(compiler, list[i].id) != SPVC_SUCCESS) {
            *messages += spvc_context_get_last_error_string(cross.context);
            *messages += "\n";
            return false;
        }
        code->constants.push_back(slot);
    }

    if (code->stage == ShaderStage::Vertex) {
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            ShaderInput input;
            // Present only because Translate switches on the HLSL functionality extension; the
            // input layout is matched by semantic, while the GLSL knows just the location.
            const char* semantic =
                spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
            SplitSemantic(semantic, &input.semantic, &input.semanticIndex);
            input.location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
            code->inputs.push_back(input);
        }
    }

    // Textures read with Load use no sampler; a dummy one lets them combine too.
    spvc_variable_id dummySampler = 0;
    // Has to come before the combined samplers are built. The id stays 0 when no texture needs a
    // dummy, and no real sampler has id 0.
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    spvc_compiler_build_combined_image_samplers(compiler);
    const spvc_combined_image_sampler* combined = nullptr;
    size_t combinedCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
    for (size_t i = 0; i < combinedCount; ++i) {
        ShaderSamplerPair pair;
        pair.textureSlot = spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding);
        // The dummy has no register, so its pair reports slot 0. A real sampler at binding 102
        // gives slot 2, and one below the base wraps and fails the range test.
        pair.samplerSlot =
            combined[i].sampler_id == dummySampler
                ? 0
                : spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding) -
                      kSamplerBindingBase;
        pair.dimension = DimensionOf(compiler, resources, combined[i].image_id);
        if (pair.textureSlot >= 32 || pair.samplerSlot >= kSamplerSlots) {
            *messages += "texture or sampler register out of range\n";
            return false;
        }
        // The combined sampler takes over the texture's register: t5 read through s2 ends up at
        // binding 5, with 2 kept in samplerSlot.
        spvc_compiler_set_decoration(compiler, combined[i].combined_id, SpvDecorationBinding,
                                     pair.textureSlot);
        code->samplers.push_back(pair);
    }

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS) {
        *messages += spvc_context_get_last_error_string(cross.context);
        *messages += "\n";
        return false;
    }
    // Copied here because the text belongs to the context, which goes when this function returns.
    code->glsl = glsl;
    return true;
}

}  // namespace

// What a translation gives: its messages, and the byte code when it succeeded.
struct Translation {
    // Failed translations travel through the ahead table as well, so the caller still gets their
    // messages; bytes is then empty.
    bool ok = false;
    std::string messages;
    std::vector<uint8_t> bytes;
};

namespace {

// HLSL to SPIR-V to GLSL and the layer's byte code. Touches no file and logs nothing, so
// workers may run it.
Translation Translate(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                      EShLanguage stage, ShaderStage bytecodeStage) {
    InitializeGlslang();
    Translation out;
    ShaderBytecode bytecode;
    bytecode.stage = bytecodeStage;
    bool ok = false;
    std::vector<uint32_t> spirv;
    {
        glslang::TShader shader(stage);
        const char* texts[1] = {source};
        const int lengths[1] = {static_cast<int>(length)};
        // A null name becomes an empty one, as glslang gets a plain C string for its messages.
        const char* names[1] = {sourceName && *sourceName ? sourceName : ""};
        shader.setStringsWithLengthsAndNames(texts, lengths, names, 1);
        shader.setEntryPoint(entryPoint);
        shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
        // Keeps the vertex inputs' semantics in the SPIR-V, for input layouts.
        shader.setEnvTargetHlslFunctionality1();
        // Inputs without a location and resources without a register get free ones assigned;
        // TranslateToGlsl needs a number on each of them.
        shader.setAutoMapLocations(true);
        shader.setAutoMapBindings(true);
        shader.setShiftBinding(glslang::EResSampler, kSamplerBindingBase);
        shader.setShiftBinding(glslang::EResUbo, kConstantBindingBase);
        // EShMsgHlslOffsets lays constant members out by HLSL packing rules, which the engine's
        // constant data must match. Parsing and linking get the same rules.
        const EShMessages rules =
            static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslOffsets);
        if (shader.parse(GetDefaultResources(), 100, false, rules)) {
            // Declared inside the branch so that it is destroyed before the shader it points to,
            // as glslang requires.
            glslang::TProgram program;
            program.addShader(&shader);
            // mapIO must follow a successful link; it applies the binding bases and the automatic
            // assignments set above.
            if (program.link(rules) && program.mapIO()) {
                glslang::SpvOptions spvOptions;
                spvOptions.disableOptimizer = true;
                glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &spvOptions);
                ok = !spirv.empty();
            } else {
                out.messages += program.getInfoLog();
            }
        }
        // Warnings are reported also when compilation succeeds.
        out.messages = std::string(shader.getInfoLog()) + out.messages;
    }
    // Each step runs only after the one before succeeded, but messages gathered so far are kept
    // either way.
    if (ok) {
        ok = TranslateToGlsl(spirv, &bytecode, &out.messages);
    }
    if (ok) {
        out.bytes = SerializeBytecode(bytecode);
    }
    out.ok = ok;
    return out;
}

// Only the prefix decides, so "vs_4_0" and "vs_5_0" compile alike, though their cache keys differ.
// On false the outputs stay untouched; target must not be null.
bool StageOfTarget(const char* target, EShLanguage* stage, ShaderStage* bytecodeStage) {
    if (std::strncmp(target, "vs_", 3) == 0) {
        *stage = EShLangVertex;
        *bytecodeStage = ShaderStage::Vertex;
        return true;
    }
    if (std::strncmp(target, "ps_", 3) == 0) {
        *stage = EShLangFragment;
        *bytecodeStage = ShaderStage::Pixel;
        return true;
    }
    return false;
}

}  // namespace

// One request of a batch, shared by the batch, its worker and the table of translations ahead
// (named: the batch's state holds it).
struct AheadTask {
    // A task goes Queued, Running, Done, Taken when a worker gets to it, or straight from Queued
    // to Taken when a caller or the batch's destructor comes first. Changes are made under the
    // task's mutex.
    enum class Phase { Queued, Running, Done, Taken };
    // Request, key and stages are set before the workers start and stay fixed after that, so they
    // are read without the lock.
    CompileRequest request;
    std::string key;
    EShLanguage stage = EShLangVertex;
    ShaderStage bytecodeStage = ShaderStage::Vertex;
    std::mutex mutex;
    std::condition_variable done;
    Phase phase = Phase::Queued;
    Translation translation;
};

namespace {

// The translations of live batches by cache key.
std::mutex aheadMutex;
// The table and the batch share ownership, so a task taken out of the table still lives for its
// worker.
std::unordered_map<std::string, std::shared_ptr<AheadTask>> aheadTasks;

// The translation of key when a batch holds it: waits while a worker runs it; a task no
// worker started is left to the caller (false).
bool TakeAhead(const std::string& key, Translation* out) {
    std::shared_ptr<AheadTask> task;
    {
        std::lock_guard<std::mutex> lock(aheadMutex);
        auto found = aheadTasks.find(key);
        if (found == aheadTasks.end()) {
            return false;
        }
        task = found->second;
        // Removing the task gives its result to one caller only; a later compile of the same key
        // finds the cache entry or translates anew.
        aheadTasks.erase(found);
    }
    std::unique_lock<std::mutex> lock(task->mutex);
    if (task->phase == AheadTask::Phase::Queued) {
        // Marks the task so that a worker reaching it later skips it; waiting instead could mean
        // waiting behind the whole queue.
        task->phase = AheadTask::Phase::Taken;
        return false;
    }
    // The test covers a task that finished before this call as well as wakeups without cause.
    task->done.wait(lock, [&] { return task->phase == AheadTask::Phase::Done; });
    task->phase = AheadTask::Phase::Taken;
    *out = std::move(task->translation);
    return true;
}

}  // namespace

struct CompileBatch::State {
    std::vector<std::shared_ptr<AheadTask>> tasks;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;

    void Work() {
        // The shared counter gives each index to one worker. With 3 tasks and 2 workers the
        // indices 0 to 2 are handed out once each, then both workers draw 3 and 4 and stop.
        for (size_t i = next++; i < tasks.size(); i = next++) {
            AheadTask& task = *tasks[i];
            {
                std::lock_guard<std::mutex> lock(task.mutex);
                if (task.phase != AheadTask::Phase::Queued) {
                    continue;  // its caller came first and translates it
                }
                task.phase = AheadTask::Phase::Running;
            }
            // Translation runs without the lock, so nobody has to sit on the mutex for its whole
            // length; Running already keeps others from starting the same work.
            const CompileRequest& r = task.request;
            Translation translation = Translate(r.source.data(), r.source.size(), r.sourceName.c_str(),
                                                r.entryPoint.c_str(), task.stage, task.bytecodeStage);
            {
                std::lock_guard<std::mutex> lock(task.mutex);
                task.translation = std::move(translation);
                task.phase = AheadTask::Phase::Done;
            }
            // The batch's list still holds the task here, even when a caller has taken it out of
            // the table, because the destructor joins the workers first.
            task.done.notify_all();
        }
    }
};

CompileBatch::CompileBatch(const std::vector<CompileRequest>& requests, unsigned maxWorkers)
    : state(new State()) {
    {
        // Held over the whole loop, so a compile sees either none or all of this batch's tasks.
        std::lock_guard<std::mutex> lock(aheadMutex);
        for (const CompileRequest& request : requests) {
            auto task = std::make_shared<AheadTask>();
            if (!StageOfTarget(request.target.c_str(), &task->stage, &task->bytecodeStage)) {
                continue;  // refused by CompileShader before any translation
            }
            task->key = ShaderCache::MakeKey(request.source.data(), request.source.size(),
                                             request.sourceName.c_str(), request.entryPoint.c_str(),
                                             request.target.c_str(), request.flags1, request.flags2);
            if (aheadTasks.count(task->key) != 0) {
                continue;  // the same stage twice, or another batch has it
            }
            // An entry on disk answers the compile (a damaged one is translated then, as alone).
            const std::string entry = ShaderCache::EntryPath(task->key);
            // Without a cache folder the path is empty and every request is translated ahead.
            if (!entry.empty() && access(entry.c_str(), F_OK) == 0) {
                continue;
            }
            // Copied, so the caller's requests need not outlive the constructor.
            task->request = request;
            // The table gets its copy of the pointer first, because the next line moves task away.
            aheadTasks.emplace(task->key, task);
            state->tasks.push_back(std::move(task));
        }
    }
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // The smallest of tasks, wanted workers and hardware threads: 10 tasks with maxWorkers 8 on 4
    // threads start 4. A maxWorkers of 0 counts as 1, as does an unknown hardware count, and
    // without tasks no thread starts.
    const size_t workers =
        std::min<size_t>(state->tasks.size(), std::min(std::max(1u, maxWorkers), hardware));
    InitializeGlslang();
    for (size_t i = 0; i < workers; ++i) {
        try {
            // The thread holds a plain pointer to the state, which stays valid because the
            // destructor joins before the state goes.
            state->workers.emplace_back([s = state.get()] { s->Work(); });
        } catch (const std::system_error&) {
            break;  // no more threads: the loads translate what no worker takes
        }
    }
}

CompileBatch::~CompileBatch() {
    // Nothing new starts; what runs finishes, then what no call took goes.
    for (const std::shared_ptr<AheadTask>& task : state->tasks) {
        std::lock_guard<std::mutex> lock(task->mutex);
        if (task->phase == AheadTask::Phase::Queued) {
            task->phase = AheadTask::Phase::Taken;
        }
    }
    for (std::thread& worker : state->workers) {
        worker.join();
    }
    // Locked only after the joins, so compiles elsewhere are not held up while the last
    // translations finish.
    std::lock_guard<std::mutex> lock(aheadMutex);
    for (const std::shared_ptr<AheadTask>& task : state->tasks) {
        auto found = aheadTasks.find(task->key);
        // The key may by now belong to another batch, if a caller took this task and the same
        // request was queued again; only this batch's own entry is erased.
        if (found != aheadTasks.end() && found->second == task) {
            aheadTasks.erase(found);
        }
    }
}

// Counts the tasks accepted by the constructor, and does not shrink as they are finished or taken.
size_t CompileBatch::QueuedCount() const {
    return state->tasks.size();
}

// Can be lower than planned when the system refused a thread.
size_t CompileBatch::WorkerCount() const {
    return state->workers.size();
}

Result CompileShader(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                     const char* target, uint32_t flags1, uint32_t flags2, Blob** code, Blob** errors) {
    if (code) {
        *code = nullptr;
    }
    if (errors) {
        *errors = nullptr;
    }
    if (!source || !entryPoint || !target) {
        return Results::InvalidArg;
    }
    EShLanguage stage;
    ShaderStage bytecodeStage;
    if (!StageOfTarget(target, &stage, &bytecodeStage)) {
        return Results::InvalidArg;
    }

    // A run that translated this request before answers from the cache.
    const std::string cacheKey =
        ShaderCache::MakeKey(source, length, sourceName, entryPoint, target, flags1, flags2);
    std::string messages;
    std::vector<uint8_t> cachedCode;
    ShaderBytecode cached;
    // An entry that loads but does not parse, or is for the other stage, is treated as a miss; the
    // fresh translation then overwrites it.
    if (ShaderCache::Load(cacheKey, &messages, &cachedCode) &&
        ParseBytecode(cachedCode.data(), cachedCode.size(), &cached) && cached.stage == bytecodeStage) {
        if (errors && !messages.empty()) {
            *errors = Blob::Create(messages.data(), messages.size());
        }
        if (code) {
            *code = Blob::Create(cachedCode.data(), cachedCode.size());
        }
        return Results::Ok;
    }
    // Counted when a compile needs the result, also if a batch worker produced it; work done ahead
    // that nobody takes is not counted.
    ShaderCache::CountTranslation();
    Translation translation;
    if (!TakeAhead(cacheKey, &translation)) {
        translation = Translate(source, length, sourceName, entryPoint, stage, bytecodeStage);
    }
    // Warnings come back here too, so a filled errors blob does not mean failure; the returned
    // Result decides.
    if (errors && !translation.messages.empty()) {
        *errors = Blob::Create(translation.messages.data(), translation.messages.size());
    }
    if (!translation.ok) {
        return Results::Fail;
    }
    // Only successes are stored, so a failing shader is translated again on each request and
    // reports its messages each time.
    ShaderCache::Store(cacheKey, translation.messages, translation.bytes);
    if (code) {
        *code = Blob::Create(translation.bytes.data(), translation.bytes.size());
    }
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
