#pragma once
// The head-mounted display's and its two hand controllers' latest tracking and input values, one store for
// the whole process. The headset frame writes it once per frame; scripts read it and request vibration
// through it. Index 0 of each pair is hand 1 (left), index 1 hand 2 (right).
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>

namespace Tovra {
namespace Renderer {

using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;

struct DeviceInputState {
    Quaternion headOrientation;  // converted to the engine's left-handed space
    Vector3 headPosition;
    int32_t headStatus;  // written together with the head position
    Quaternion handOrientation[2];
    Vector3 handPosition[2];
    int32_t handStatus[2];
    Quaternion rawHeadOrientation;  // as the headset runtime delivers it
    Vector3 rawHeadPosition;
    // From here to thumbstickNoDeadzone: the controller input record of the headset runtime, in its order.
    double inputTime;
    uint32_t buttons;
    uint32_t touches;
    float indexTrigger[2];
    float handTrigger[2];
    Vector2 thumbstick[2];
    int32_t controllerType;
    float indexTriggerNoDeadzone[2];
    float handTriggerNoDeadzone[2];
    Vector2 thumbstickNoDeadzone[2];
    // A pending vibration request per hand; an amplitude below 0 means none.
    float vibrationFrequency[2];
    float vibrationAmplitude[2];
};

// Receives the vibration requests that the headset frame forwards to the controllers.
class VibrationSender {
public:
    virtual ~VibrationSender() = default;
    // hand is 1 or 2.
    virtual void SendVibration(int hand, float frequency, float amplitude) = 0;
};

// Every accessor takes the device name first; only the exact, case-sensitive name "Oculus" reaches the
// store, every other name (null included) gets the default answer.
class DeviceInput {
public:
    static constexpr const char* DeviceName = "Oculus";

    // raw selects the pose as the runtime delivers it.
    static Quaternion GetHMDOrientation(const char* device, bool raw);
    static Vector3 GetHMDPosition(const char* device, bool raw);
    // hand is 1 or 2.
    static Quaternion GetHandOrientation(const char* device, int hand);
    static Vector3 GetHandPosition(const char* device, int hand);
    static int32_t GetHandStatus(const char* device, int hand);
    // index 0: buttons, 1: touches.
    static int32_t GetInputInfo(const char* device, int index);
    // kind 1: index trigger, 0: hand trigger; filtered false gives the reading without dead zone.
    static float GetTrigger(const char* device, int hand, int kind, bool filtered);
    // (x, y, 0).
    static Vector3 GetThumbStick(const char* device, int hand, bool filtered);
    static void SetVibration(const char* device, int hand, float frequency, float amplitude);
    // The start values: identity orientations, a null pose and input, and no pending vibration.
    static void ResetState();

    // For the headset frame, which writes the store once per frame.
    static DeviceInputState& GetState();
    // Sends each pending vibration request once, then marks the hand as having none.
    static void SendPendingVibrations(VibrationSender& sender);
};

}  // namespace Renderer
}  // namespace Tovra
