#include "platform/gpu/ShaderCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/ShaderBytecode.h"
#include "platform/gpu/ShaderCache.h"

namespace Tovra {
namespace Gpu {

Blob* Blob::Create(const void* data, size_t size) {
    return new Blob(data, size);
}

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
constexpr uint32_t kConstantBindingBase = 200;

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
    size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) {
        --digits;
    }
    *index = digits < s.size() ? static_cast<uint32_t>(std::strtoul(s.c_str() + digits, nullptr, 10)) : 0;
    name->clear();
    for (size_t i = 0; i < digits; ++i) {
        name->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))));
    }
}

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
    spvc_compiler_install_compiler_options(compiler, options);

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
        slot.slot =
            spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding) - kConstantBindingBase;
        size_t bytes = 0;
        spvc_compiler_get_declared_struct_size(
            compiler, spvc_compiler_get_type_handle(compiler, list[i].base_type_id), &bytes);
        slot.vec4Count = static_cast<uint32_t>((bytes + 15) / 16);
        if (slot.slot >= kConstantBufferSlots) {
            *messages += "constant buffer register out of range\n";
            return false;
        }
        slot.name = "vl_cb" + std::to_string(slot.slot);
        spvc_compiler_set_name(compiler, list[i].base_type_id, slot.name.c_str());
        spvc_compiler_set_name(compiler, list[i].id, slot.name.c_str());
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
            const char* semantic =
                spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
            SplitSemantic(semantic, &input.semantic, &input.semanticIndex);
            input.location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
            code->inputs.push_back(input);
        }
    }

    // Textures read with Load use no sampler; a dummy one lets them combine too.
    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    spvc_compiler_build_combined_image_samplers(compiler);
    const spvc_combined_image_sampler* combined = nullptr;
    size_t combinedCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
    for (size_t i = 0; i < combinedCount; ++i) {
        ShaderSamplerPair pair;
        pair.textureSlot = spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding);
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
    code->glsl = glsl;
    return true;
}

}  // namespace

Result CompileShader(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                     const char* target, uint32_t flags1, uint32_t flags2, Blob** code,
                     Blob** errors) {
    if (code) {
        *code = nullptr;
    }
    if (errors) {
        *errors = nullptr;
    }
    if (!source || !entryPoint || !target) {
        return Results::InvalidArg;
    }
    ShaderBytecode bytecode;
    EShLanguage stage;
    if (std::strncmp(target, "vs_", 3) == 0) {
        stage = EShLangVertex;
        bytecode.stage = ShaderStage::Vertex;
    } else if (std::strncmp(target, "ps_", 3) == 0) {
        stage = EShLangFragment;
        bytecode.stage = ShaderStage::Pixel;
    } else {
        return Results::InvalidArg;
    }

    // A run that translated this request before answers from the cache.
    const std::string cacheKey =
        ShaderCache::MakeKey(source, length, sourceName, entryPoint, target, flags1, flags2);
    std::string messages;
    std::vector<uint8_t> cachedCode;
    ShaderBytecode cached;
    if (ShaderCache::Load(cacheKey, &messages, &cachedCode) &&
        ParseBytecode(cachedCode.data(), cachedCode.size(), &cached) && cached.stage == bytecode.stage) {
        if (errors && !messages.empty()) {
            *errors = Blob::Create(messages.data(), messages.size());
        }
        if (code) {
            *code = Blob::Create(cachedCode.data(), cachedCode.size());
        }
        return Results::Ok;
    }
    messages.clear();
    ShaderCache::CountTranslation();
    InitializeGlslang();

    bool ok = false;
    std::vector<uint32_t> spirv;
    {
        glslang::TShader shader(stage);
        const char* texts[1] = {source};
        const int lengths[1] = {static_cast<int>(length)};
        const char* names[1] = {sourceName && *sourceName ? sourceName : ""};
        shader.setStringsWithLengthsAndNames(texts, lengths, names, 1);
        shader.setEntryPoint(entryPoint);
        shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
        // Keeps the vertex inputs' semantics in the SPIR-V, for input layouts.
        shader.setEnvTargetHlslFunctionality1();
        shader.setAutoMapLocations(true);
        shader.setAutoMapBindings(true);
        shader.setShiftBinding(glslang::EResSampler, kSamplerBindingBase);
        shader.setShiftBinding(glslang::EResUbo, kConstantBindingBase);
        const EShMessages rules =
            static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslOffsets);
        if (shader.parse(GetDefaultResources(), 100, false, rules)) {
            glslang::TProgram program;
            program.addShader(&shader);
            if (program.link(rules) && program.mapIO()) {
                glslang::SpvOptions spvOptions;
                spvOptions.disableOptimizer = true;
                glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &spvOptions);
                ok = !spirv.empty();
            } else {
                messages += program.getInfoLog();
            }
        }
        // Warnings are reported also when compilation succeeds.
        messages = std::string(shader.getInfoLog()) + messages;
    }
    if (ok) {
        ok = TranslateToGlsl(spirv, &bytecode, &messages);
    }
    if (errors && !messages.empty()) {
        *errors = Blob::Create(messages.data(), messages.size());
    }
    if (!ok) {
        return Results::Fail;
    }
    std::vector<uint8_t> bytes = SerializeBytecode(bytecode);
    ShaderCache::Store(cacheKey, messages, bytes);
    if (code) {
        *code = Blob::Create(bytes.data(), bytes.size());
    }
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
