#pragma once
// The headset runtime's calls as the head-mounted-display mode makes them.
// Every call goes through the runtime's loader: a call the runtime lacks
// answers Results::MissingEntryPoint (calls without a result do nothing and
// answer zeros). Behind the calls is a simulated headset (HmdSimulation.h).
#include "platform/hmd/HmdTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class Texture2D;
}  // namespace Gpu
namespace Hmd {

Result Initialize();
void Shutdown();

// The session and the locally unique id of the adapter the headset is on.
Result Create(Session* session, uint64_t* adapterLuid);
void Destroy(Session session);
HmdDesc GetHmdDesc(Session session);
// The eye texture size that gives the pixel density asked for (1.0: one texel per display pixel at the
// centre).
Sizei GetFovTextureSize(Session session, Eye eye, const FovPort& fov, float pixelsPerDisplayPixel);

Result CreateTextureSwapChainDX(Session session, Gpu::Device* device, const TextureSwapChainDesc* desc,
                                TextureSwapChain* chain);
Result GetTextureSwapChainLength(Session session, TextureSwapChain chain, int* length);
// Adds a reference for the caller.
Result GetTextureSwapChainBufferDX(Session session, TextureSwapChain chain, int index,
                                   Gpu::Texture2D** buffer);
Result GetTextureSwapChainCurrentIndex(Session session, TextureSwapChain chain, int* index);
Result CommitTextureSwapChain(Session session, TextureSwapChain chain);
void DestroyTextureSwapChain(Session session, TextureSwapChain chain);

Result CreateMirrorTextureDX(Session session, Gpu::Device* device, const MirrorTextureDesc* desc,
                             MirrorTexture* mirror);
// Adds a reference for the caller.
Result GetMirrorTextureBufferDX(Session session, MirrorTexture mirror, Gpu::Texture2D** buffer);
void DestroyMirrorTexture(Session session, MirrorTexture mirror);

Result SetTrackingOriginType(Session session, int origin);
Result GetSessionStatus(Session session, SessionStatus* status);
Result RecenterTrackingOrigin(Session session);
double GetPredictedDisplayTime(Session session, int64_t frameIndex);
TrackingState GetTrackingState(Session session, double absTime, bool latencyMarker);
Result GetInputState(Session session, int controllerType, InputState* input);
Result SetControllerVibration(Session session, int controllerType, float frequency, float amplitude);
EyeRenderDesc GetRenderDesc(Session session, Eye eye, const FovPort& fov);
// Negative when the frame was not shown (DisplayLost: the headset went away).
Result SubmitFrame(Session session, int64_t frameIndex, const LayerEyeFov* const* layers,
                   unsigned layerCount);

// Utilities of the runtime's kit.
// Eye poses from a head pose and the two head-to-eye offsets.
void CalcEyePoses(const Posef& head, const Vector3f offsets[2], Posef eyePoses[2]);
// The same for the frame's predicted head pose; also gives the sensor sample time.
void GetEyePoses(Session session, int64_t frameIndex, bool latencyMarker, const Vector3f offsets[2],
                 Posef eyePoses[2], double* sensorSampleTime);
// The projection of a field of view, depth 0 at near and 1 at far.
Matrix4f Projection(const FovPort& fov, float zNear, float zFar, uint32_t flags);

}  // namespace Hmd
}  // namespace Tovra
