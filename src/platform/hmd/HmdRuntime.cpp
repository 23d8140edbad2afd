#include "platform/hmd/HmdRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/TextureBlit.h"
#include "platform/hmd/HmdSimulation.h"

namespace Tovra {
namespace Hmd {

struct MirrorTextureBody {
    Gpu::Texture2D* texture = nullptr;
};

struct SessionBody {
    std::vector<MirrorTextureBody*> mirrors;
};

struct TextureSwapChainBody {
    std::vector<Gpu::Texture2D*> buffers;
    int currentIndex = 0;
    int committedIndex = -1;
};

namespace {

bool g_initialized = false;

bool Lacks(const char* call) {
    return GetSimulation().missingCalls.count(call) != 0;
}

uint64_t HeadsetAdapterLuid() {
    const Simulation& simulation = GetSimulation();
    if (simulation.adapterLuid != 0) {
        return simulation.adapterLuid;
    }
    const Gpu::SystemDescription& system = Gpu::CurrentSystemDescription();
    return system.adapters.empty() ? 0 : system.adapters.front().luid;
}

Result MakeTexture(Gpu::Device* device, int width, int height, Gpu::Format format, Gpu::Texture2D** texture) {
    Gpu::Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.format = format;
    desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    return Gpu::Succeeded(device->CreateTexture2D(&desc, nullptr, texture)) ? Results::Success
                                                                            : Results::InvalidParameter;
}

// What the compositor shows: each eye's committed image on its half of the mirror.
void ComposeMirrors(Session session, const LayerEyeFov& layer) {
    for (MirrorTextureBody* mirror : session->mirrors) {
        const int width = static_cast<int>(mirror->texture->Width());
        const int height = static_cast<int>(mirror->texture->Height());
        for (int eye = 0; eye < 2; ++eye) {
            TextureSwapChainBody* chain = layer.colorTexture[eye];
            if (!chain || chain->committedIndex < 0) {
                continue;
            }
            const Gpu::Rect half{eye * width / 2, 0, (eye + 1) * width / 2, height};
            Gpu::BlitTexture(mirror->texture, half, chain->buffers[chain->committedIndex]);
        }
    }
}

}  // namespace

Result Initialize() {
    if (Lacks("Initialize")) {
        return Results::MissingEntryPoint;
    }
    ++GetRecord().initializeCalls;
    if (!GetSimulation().runtimeAvailable) {
        return Results::InitializeFailed;
    }
    g_initialized = true;
    return Results::Success;
}

void Shutdown() {
    g_initialized = false;
}

Result Create(Session* session, uint64_t* adapterLuid) {
    if (Lacks("Create")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !adapterLuid || !g_initialized) {
        return Results::InvalidParameter;
    }
    if (!GetSimulation().headsetConnected) {
        return Results::NoHmd;
    }
    *session = new SessionBody();
    *adapterLuid = HeadsetAdapterLuid();
    ++GetRecord().sessionsCreated;
    return Results::Success;
}

void Destroy(Session session) {
    if (Lacks("Destroy")) {
        return;
    }
    delete session;
}

HmdDesc GetHmdDesc(Session session) {
    HmdDesc desc;
    if (!session || Lacks("GetHmdDesc")) {
        return desc;
    }
    const Simulation& simulation = GetSimulation();
    std::strncpy(desc.productName, "Simulated Headset", sizeof desc.productName - 1);
    desc.resolution = simulation.resolution;
    for (int eye = 0; eye < 2; ++eye) {
        desc.defaultEyeFov[eye] = simulation.defaultEyeFov[eye];
        desc.maxEyeFov[eye] = simulation.defaultEyeFov[eye];
    }
    desc.displayRefreshRate = static_cast<float>(1.0 / simulation.frameSeconds);
    return desc;
}

Sizei GetFovTextureSize(Session session, Eye, const FovPort& fov, float pixelsPerDisplayPixel) {
    Sizei size;
    if (!session || Lacks("GetFovTextureSize")) {
        return size;
    }
    const float scale = GetSimulation().pixelsPerTangent * pixelsPerDisplayPixel;
    size.w = std::max(1, static_cast<int>(std::ceil(scale * (fov.leftTan + fov.rightTan))));
    size.h = std::max(1, static_cast<int>(std::ceil(scale * (fov.upTan + fov.downTan))));
    return size;
}

Result CreateTextureSwapChainDX(Session session, Gpu::Device* device, const TextureSwapChainDesc* desc,
                                TextureSwapChain* chain) {
    if (Lacks("CreateTextureSwapChainDX")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !device || !desc || !chain || desc->type != kTexture2D || desc->width <= 0 ||
        desc->height <= 0 || desc->format != kFormatR8G8B8A8Srgb || desc->arraySize != 1 ||
        desc->mipLevels != 1 || desc->sampleCount != 1) {
        return Results::InvalidParameter;
    }
    if (GetSimulation().failingChainCreations > 0) {
        --GetSimulation().failingChainCreations;
        return Results::TextureSwapChainFailed;
    }
    // Typeless storage lets the program draw through plain (not sRGB) views.
    const Gpu::Format format = (desc->miscFlags & TextureMisc::Typeless) ? Gpu::Format::R8G8B8A8Typeless
                                                                         : Gpu::Format::R8G8B8A8UnormSrgb;
    TextureSwapChainBody* made = new TextureSwapChainBody();
    for (int i = 0; i < std::max(1, GetSimulation().chainLength); ++i) {
        Gpu::Texture2D* buffer = nullptr;
        if (MakeTexture(device, desc->width, desc->height, format, &buffer) != Results::Success) {
            for (Gpu::Texture2D* b : made->buffers) {
                b->Release();
            }
            delete made;
            return Results::TextureSwapChainFailed;
        }
        made->buffers.push_back(buffer);
    }
    *chain = made;
    ++GetRecord().liveChains;
    return Results::Success;
}

Result GetTextureSwapChainLength(Session session, TextureSwapChain chain, int* length) {
    if (Lacks("GetTextureSwapChainLength")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !chain || !length) {
        return Results::InvalidParameter;
    }
    *length = static_cast<int>(chain->buffers.size());
    return Results::Success;
}

Result GetTextureSwapChainBufferDX(Session session, TextureSwapChain chain, int index,
                                   Gpu::Texture2D** buffer) {
    if (Lacks("GetTextureSwapChainBufferDX")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !chain || !buffer || index < 0 || index >= static_cast<int>(chain->buffers.size())) {
        return Results::InvalidParameter;
    }
    chain->buffers[index]->AddRef();
    *buffer = chain->buffers[index];
    return Results::Success;
}

Result GetTextureSwapChainCurrentIndex(Session session, TextureSwapChain chain, int* index) {
    if (Lacks("GetTextureSwapChainCurrentIndex")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !chain || !index) {
        return Results::InvalidParameter;
    }
    *index = chain->currentIndex;
    return Results::Success;
}

Result CommitTextureSwapChain(Session session, TextureSwapChain chain) {
    if (Lacks("CommitTextureSwapChain")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !chain) {
        return Results::InvalidParameter;
    }
    chain->committedIndex = chain->currentIndex;
    chain->currentIndex = (chain->currentIndex + 1) % static_cast<int>(chain->buffers.size());
    return Results::Success;
}

void DestroyTextureSwapChain(Session, TextureSwapChain chain) {
    if (!chain || Lacks("DestroyTextureSwapChain")) {
        return;
    }
    for (Gpu::Texture2D* buffer : chain->buffers) {
        buffer->Release();
    }
    delete chain;
    --GetRecord().liveChains;
}

Result CreateMirrorTextureDX(Session session, Gpu::Device* device, const MirrorTextureDesc* desc,
                             MirrorTexture* mirror) {
    if (Lacks("CreateMirrorTextureDX")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !device || !desc || !mirror || desc->width <= 0 || desc->height <= 0 ||
        desc->format != kFormatR8G8B8A8Srgb) {
        return Results::InvalidParameter;
    }
    if (GetSimulation().failingMirrorCreations > 0) {
        --GetSimulation().failingMirrorCreations;
        return Results::TextureSwapChainFailed;
    }
    MirrorTextureBody* made = new MirrorTextureBody();
    if (MakeTexture(device, desc->width, desc->height, Gpu::Format::R8G8B8A8UnormSrgb, &made->texture) !=
        Results::Success) {
        delete made;
        return Results::TextureSwapChainFailed;
    }
    session->mirrors.push_back(made);
    *mirror = made;
    ++GetRecord().liveMirrors;
    return Results::Success;
}

Result GetMirrorTextureBufferDX(Session session, MirrorTexture mirror, Gpu::Texture2D** buffer) {
    if (Lacks("GetMirrorTextureBufferDX")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !mirror || !buffer) {
        return Results::InvalidParameter;
    }
    mirror->texture->AddRef();
    *buffer = mirror->texture;
    return Results::Success;
}

void DestroyMirrorTexture(Session session, MirrorTexture mirror) {
    if (!session || !mirror || Lacks("DestroyMirrorTexture")) {
        return;
    }
    session->mirrors.erase(std::remove(session->mirrors.begin(), session->mirrors.end(), mirror),
                           session->mirrors.end());
    mirror->texture->Release();
    delete mirror;
    --GetRecord().liveMirrors;
}

Result SetTrackingOriginType(Session session, int origin) {
    if (Lacks("SetTrackingOriginType")) {
        return Results::MissingEntryPoint;
    }
    if (!session) {
        return Results::InvalidParameter;
    }
    GetRecord().trackingOrigin = origin;
    return Results::Success;
}

Result GetSessionStatus(Session session, SessionStatus* status) {
    if (Lacks("GetSessionStatus")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !status) {
        return Results::InvalidParameter;
    }
    *status = GetSimulation().status;
    return Results::Success;
}

Result RecenterTrackingOrigin(Session session) {
    if (Lacks("RecenterTrackingOrigin")) {
        return Results::MissingEntryPoint;
    }
    if (!session) {
        return Results::InvalidParameter;
    }
    ++GetRecord().recenterCalls;
    // The request is answered: the runtime stops asking.
    GetSimulation().status.shouldRecenter = false;
    return Results::Success;
}

double GetPredictedDisplayTime(Session session, int64_t frameIndex) {
    if (!session || Lacks("GetPredictedDisplayTime")) {
        return 0;
    }
    const double frames = static_cast<double>(GetRecord().submittedFrameIndices.size()) + 1.0;
    return (frameIndex > 0 ? static_cast<double>(frameIndex) : frames) * GetSimulation().frameSeconds;
}

TrackingState GetTrackingState(Session session, double, bool) {
    if (!session || Lacks("GetTrackingState")) {
        return TrackingState();
    }
    return GetSimulation().tracking;
}

Result GetInputState(Session session, int controllerType, InputState* input) {
    if (Lacks("GetInputState")) {
        return Results::MissingEntryPoint;
    }
    if (!session || !input || controllerType < ControllerType::LTouch ||
        controllerType > ControllerType::Touch) {
        return Results::InvalidParameter;
    }
    *input = GetSimulation().input;
    return Results::Success;
}

Result SetControllerVibration(Session session, int controllerType, float frequency, float amplitude) {
    if (Lacks("SetControllerVibration")) {
        return Results::MissingEntryPoint;
    }
    if (!session) {
        return Results::InvalidParameter;
    }
    GetRecord().vibrations.push_back({controllerType, frequency, amplitude});
    return Results::Success;
}

EyeRenderDesc GetRenderDesc(Session session, Eye eye, const FovPort& fov) {
    EyeRenderDesc desc;
    if (!session || Lacks("GetRenderDesc") || (eye != EyeLeft && eye != EyeRight)) {
        return desc;
    }
    desc.eye = eye;
    desc.fov = fov;
    desc.hmdToEyeOffset = GetSimulation().eyeOffset[eye];
    return desc;
}

Result SubmitFrame(Session session, int64_t frameIndex, const LayerEyeFov* const* layers,
                   unsigned layerCount) {
    if (Lacks("SubmitFrame")) {
        return Results::MissingEntryPoint;
    }
    if (!session || (layerCount > 0 && !layers)) {
        return Results::InvalidParameter;
    }
    Simulation& simulation = GetSimulation();
    if (!simulation.submitResults.empty()) {
        const Result result = simulation.submitResults.front();
        simulation.submitResults.pop_front();
        if (result < 0) {
            return result;
        }
    }
    for (unsigned i = 0; i < layerCount; ++i) {
        if (layers[i] && layers[i]->type == kLayerEyeFov) {
            ComposeMirrors(session, *layers[i]);
            GetRecord().lastLayer = *layers[i];
        }
    }
    GetRecord().submittedFrameIndices.push_back(frameIndex);
    return Results::Success;
}

void GetEyePoses(Session session, int64_t frameIndex, bool latencyMarker, const Vector3f offsets[2],
                 Posef eyePoses[2], double* sensorSampleTime) {
    const TrackingState state =
        GetTrackingState(session, GetPredictedDisplayTime(session, frameIndex), latencyMarker);
    CalcEyePoses(state.headPose, offsets, eyePoses);
    if (sensorSampleTime) {
        *sensorSampleTime =
            static_cast<double>(GetRecord().submittedFrameIndices.size()) * GetSimulation().frameSeconds;
    }
}

}  // namespace Hmd
}  // namespace Tovra
