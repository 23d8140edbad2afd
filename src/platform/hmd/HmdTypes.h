#pragma once
// Plain records of the headset runtime: poses, fields of view, the headset's
// description, session status, tracking and controller input, texture chain
// and mirror descriptions, and the one layer kind the program submits.
#include <cstdint>

namespace Tovra {
namespace Hmd {

using Result = int32_t;

namespace Results {
constexpr Result Success = 0;
constexpr Result MissingEntryPoint = -1004;  // the runtime library lacks the call
constexpr Result InvalidParameter = -1005;
constexpr Result InitializeFailed = -3000;
constexpr Result NoHmd = -3003;
constexpr Result DisplayLost = -6000;
constexpr Result TextureSwapChainFailed = -6002;
}  // namespace Results

struct Vector2f {
    float x = 0, y = 0;
};
struct Vector3f {
    float x = 0, y = 0, z = 0;
};
struct Quatf {
    float x = 0, y = 0, z = 0, w = 1;
};
struct Posef {
    Quatf orientation;
    Vector3f position;
};
struct Sizei {
    int w = 0, h = 0;
};
struct Recti {
    int x = 0, y = 0, w = 0, h = 0;
};
// Tangents of the half angles from the view axis.
struct FovPort {
    float upTan = 0, downTan = 0, leftTan = 0, rightTan = 0;
};
// Row-major, for column vectors (the engine transposes it for its row vectors).
struct Matrix4f {
    float m[4][4] = {};
};

enum Eye : int { EyeLeft = 0, EyeRight = 1 };

struct HmdDesc {
    char productName[64] = {};
    Sizei resolution;
    FovPort defaultEyeFov[2];
    FovPort maxEyeFov[2];
    float displayRefreshRate = 0;
};

struct SessionStatus {
    bool isVisible = false;
    bool hmdPresent = false;
    bool displayLost = false;
    bool shouldQuit = false;
    bool shouldRecenter = false;
};

namespace StatusFlag {
constexpr uint32_t OrientationTracked = 0x1;
constexpr uint32_t PositionTracked = 0x2;
}  // namespace StatusFlag

struct TrackingState {
    Posef headPose;
    uint32_t statusFlags = 0;
    Posef handPoses[2];
    uint32_t handStatusFlags[2] = {};
    Posef calibratedOrigin;
};

struct InputState {
    double timeInSeconds = 0;
    uint32_t buttons = 0;
    uint32_t touches = 0;
    float indexTrigger[2] = {};
    float handTrigger[2] = {};
    Vector2f thumbstick[2];
    int controllerType = 0;
    float indexTriggerNoDeadzone[2] = {};
    float handTriggerNoDeadzone[2] = {};
    Vector2f thumbstickNoDeadzone[2];
};

namespace ControllerType {
constexpr int LTouch = 1;
constexpr int RTouch = 2;
constexpr int Touch = 3;
}  // namespace ControllerType

struct EyeRenderDesc {
    Eye eye = EyeLeft;
    FovPort fov;
    Vector3f hmdToEyeOffset;
};

constexpr int kTexture2D = 0;
constexpr int kFormatR8G8B8A8Srgb = 5;  // sRGB RGBA, 8 bits a channel
namespace TextureMisc {
constexpr uint32_t Typeless = 0x1;
}
namespace TextureBind {
constexpr uint32_t RenderTarget = 0x1;
}

struct TextureSwapChainDesc {
    int type = kTexture2D;
    int format = 0;
    int arraySize = 1;
    int width = 0;
    int height = 0;
    int mipLevels = 1;
    int sampleCount = 1;
    bool staticImage = false;
    uint32_t miscFlags = 0;
    uint32_t bindFlags = 0;
};

struct MirrorTextureDesc {
    int format = 0;
    int width = 0;
    int height = 0;
    uint32_t miscFlags = 0;
};

struct TextureSwapChainBody;
using TextureSwapChain = TextureSwapChainBody*;
struct MirrorTextureBody;
using MirrorTexture = MirrorTextureBody*;
struct SessionBody;
using Session = SessionBody*;

constexpr int kLayerEyeFov = 1;

struct LayerEyeFov {
    int type = kLayerEyeFov;
    uint32_t flags = 0;
    TextureSwapChain colorTexture[2] = {};
    Recti viewport[2];
    FovPort fov[2];
    Posef renderPose[2];
    double sensorSampleTime = 0;
};

constexpr int kTrackingOriginEyeLevel = 0;
constexpr uint32_t kProjectionLeftHanded = 0x1;

}  // namespace Hmd
}  // namespace Tovra
