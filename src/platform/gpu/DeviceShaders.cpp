// Shaders and input layouts of the device, made from the layer's byte code.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/ShaderBytecode.h"
#include "platform/gpu/Shaders.h"

namespace Tovra {
namespace Gpu {

namespace {

// Turns parsed byte code into shader objects and input layouts backed by GL. Creating a shader
// stores its GLSL and tables; the first request for its GL program compiles the text, resolves the
// uniform locations and then drops the text. An input layout is matched against the inputs of a
// vertex shader by semantic, ignoring case, and becomes a vertex array object. The create calls
// check their arguments before they ask for a GL context, so a caller can pass a null output to
// validate alone.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // toupper is undefined for negative values, so a plain char is cast to unsigned char
        // first.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Compiles and links one stage as a separable program. Returns 0 after logging the driver's
// message, and callers treat 0 as no program.
uint32_t BuildProgram(GLenum stage, const std::string& glsl) {
    const char* text = glsl.c_str();
    GLuint program = glCreateShaderProgramv(stage, 1, &text);
    // Stays 0 if the query writes nothing, so a program that could not be created also takes the
    // failure path.
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // Zero-filled so that the log line has a terminated string even when the driver supplies
        // no text.
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Debugger::Debugger::Instance()->Log("GPU: the driver refused a %s stage (%s)",
                                            stage == GL_VERTEX_SHADER ? "vertex" : "pixel", info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Registers of a flattened array that the driver keeps: GL's active size reaches the last one
// the stage reads, and the registers after it have no storage.
uint32_t LiveRegisters(uint32_t program, const std::string& name, uint32_t declared) {
    GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, name.c_str());
    // An array may be listed under its first element, so the name is tried again with [0].
    if (index == GL_INVALID_INDEX) {
        index = glGetProgramResourceIndex(program, GL_UNIFORM, (name + "[0]").c_str());
    }
    if (index == GL_INVALID_INDEX) {
        // Without reflection data the declared count is used, which may send too many registers
        // but drops none.
        return declared;
    }
    const GLenum property = GL_ARRAY_SIZE;
    GLint size = 0;
    glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
    // With 64 registers declared and an active size of 10 the result is 10; a size of 0 falls back
    // to 64.
    return size > 0 ? std::min(declared, uint32_t(size)) : declared;
}

// Fills in location, liveCount and contiguous for each constant of a linked program. A constant
// the driver removed gets a negative location, a count of 0 and contiguous false.
void ResolveConstants(uint32_t program, std::vector<ShaderConstantSlot>& constants) {
    for (ShaderConstantSlot& constant : constants) {
        constant.location = glGetUniformLocation(program, constant.name.c_str());
        if (constant.location < 0) {
            constant.location = glGetUniformLocation(program, (constant.name + "[0]").c_str());
        }
        constant.liveCount =
            constant.location >= 0 ? LiveRegisters(program, constant.name, constant.vec4Count) : 0;
        // A part is sent from location + first: the kept registers must sit in a row.
        const GLint last =
            constant.liveCount > 1
                ? glGetUniformLocation(
                      program, (constant.name + "[" + std::to_string(constant.liveCount - 1) + "]").c_str())
                : constant.location;
        constant.contiguous =
            constant.location >= 0 && last == constant.location + GLint(constant.liveCount) - 1;
    }
}

}  // namespace

Shader::Shader(Device* device, const char* kind) : DeviceChild(device, kind) {
    id_ = device->NextId();
}

// Compiles on first use and returns the cached program afterwards. A GL context must be current on
// that first call.
uint32_t Shader::GlProgram() {
    if (!compiled_) {
        // Set before the build so that a refused shader is not compiled and logged again on each
        // call; later calls return 0.
        compiled_ = true;
        program_ = BuildProgram(glStage_, glsl_);
        if (program_) {
            ResolveConstants(program_, constants_);
        }
        // Swapping with an empty string releases the memory, which clear() need not do. The text
        // is not needed again.
        std::string().swap(glsl_);
    }
    return program_;
}

Shader::~Shader() {
    // A shader whose program was never requested, or was refused, has nothing to delete.
    if (program_) {
        glDeleteProgram(program_);
    }
}

// Accepts vertex byte code and stores what GlProgram needs later. Since compiling is deferred, Ok
// does not mean that the driver accepts the GLSL; that shows as a program of 0.
Result Device::CreateVertexShader(const void* bytecode, size_t length, VertexShader** shader) {
    ShaderBytecode code;
    if (!ParseBytecode(bytecode, length, &code) || code.stage != ShaderStage::Vertex) {
        return Results::InvalidArg;
    }
    // The byte code is valid but there is nowhere to put a shader, so none is made.
    if (!shader) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    VertexShader* made = new VertexShader(this);
    made->glStage_ = GL_VERTEX_SHADER;
    made->glsl_ = std::move(code.glsl);
    made->constants_ = code.constants;
    made->inputs_ = code.inputs;
    *shader = made;
    return Results::Ok;
}

// Follows the same steps as for vertex shaders, but keeps the sampler table instead of the vertex
// inputs.
Result Device::CreatePixelShader(const void* bytecode, size_t length, PixelShader** shader) {
    ShaderBytecode code;
    if (!ParseBytecode(bytecode, length, &code) || code.stage != ShaderStage::Pixel) {
        return Results::InvalidArg;
    }
    if (!shader) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    PixelShader* made = new PixelShader(this);
    made->glStage_ = GL_FRAGMENT_SHADER;
    made->glsl_ = std::move(code.glsl);
    made->constants_ = code.constants;
    made->samplers_ = code.samplers;
    *shader = made;
    return Results::Ok;
}

InputLayout::~InputLayout() {
    if (vertexArray_) {
        glDeleteVertexArrays(1, &vertexArray_);
    }
}

// Builds a vertex array that describes formats and slots but holds no buffers. The byte code
// supplies the input semantics and locations to match against.
Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* bytecode,
                                 size_t length, InputLayout** layout) {
    ShaderBytecode code;
    if ((count > 0 && !elements) || count > 32 || !ParseBytecode(bytecode, length, &code) ||
        code.stage != ShaderStage::Vertex) {
        return Results::InvalidArg;
    }
    std::vector<InputLayout::Attribute> attributes;
    uint32_t nextOffset[kVertexBufferSlots] = {};
    std::vector<bool> matched(code.inputs.size(), false);
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        GlVertexFormat vf = LookUpGlVertexFormat(e.format);
        if (!e.semanticName || vf.components == 0 || e.inputSlot >= kVertexBufferSlots) {
            return Results::InvalidArg;
        }
        // Each slot keeps its own running offset. A 12-byte element followed by an appended one in
        // the same slot puts the second at 12.
        uint32_t offset =
            e.alignedByteOffset == kAppendAlignedElement ? nextOffset[e.inputSlot] : e.alignedByteOffset;
        // Advanced before the matching, so elements the shader does not read still take up their
        // space.
        nextOffset[e.inputSlot] = offset + FormatSize(e.format);
        // The loop goes on after a match because one element may feed several shader inputs.
        for (size_t k = 0; k < code.inputs.size(); ++k) {
            const ShaderInput& input = code.inputs[k];
            if (input.semanticIndex == e.semanticIndex &&
                EqualsIgnoringCase(input.semantic, e.semanticName)) {
                InputLayout::Attribute a;
                a.location = input.location;
                a.slot = e.inputSlot;
                a.offset = offset;
                a.format = e.format;
                a.perInstance = e.inputSlotClass == InputClassification::PerInstance;
                a.stepRate = e.instanceDataStepRate;
                attributes.push_back(a);
                matched[k] = true;
            }
        }
    }
    // Every input the shader reads must come from the layout.
    for (bool m : matched) {
        if (!m) {
            return Results::InvalidArg;
        }
    }
    if (!layout) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    InputLayout* made = new InputLayout(this);
    made->attributes_ = attributes;
    glCreateVertexArrays(1, &made->vertexArray_);
    for (const InputLayout::Attribute& a : attributes) {
        GlVertexFormat vf = LookUpGlVertexFormat(a.format);
        glEnableVertexArrayAttrib(made->vertexArray_, a.location);
        if (vf.integer) {
            glVertexArrayAttribIFormat(made->vertexArray_, a.location, vf.components, vf.type, a.offset);
        } else {
            glVertexArrayAttribFormat(made->vertexArray_, a.location, vf.components, vf.type,
                                      vf.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, a.offset);
        }
        glVertexArrayAttribBinding(made->vertexArray_, a.location, a.slot);
        // A divisor of 0 means per vertex in GL, so per-instance data gets at least 1. The divisor
        // belongs to the slot, not to the attribute.
        glVertexArrayBindingDivisor(made->vertexArray_, a.slot, a.perInstance ? std::max(1u, a.stepRate) : 0);
    }
    *layout = made;
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
