/*
 * Keeps one process-wide record of headset and controller values and answers queries from it.
 * Readers check the device name, and for hands the hand number, before they touch the record; a
 * failed check gives a default. Vibration runs the other way: SetVibration parks a request in the
 * record, and SendPendingVibrations later hands it to the sender and clears it. GetState gives out
 * the record itself, so a write through it shows in the next read.
 */
#include "render/DeviceInput.h"

#include <cstring>

namespace Tovra {
namespace Renderer {

namespace {

// An amplitude of 0 counts as a pending request, so zeroed fields are not enough: both hands need
// -1 to start with none.
DeviceInputState StartValues() {
    DeviceInputState s{};
    for (int i = 0; i < 2; ++i) {
        s.vibrationFrequency[i] = -1.0f;
        s.vibrationAmplitude[i] = -1.0f;
    }
    return s;
}

// Holds the start values from first use, so a reader that comes before the start-up reset sees them too
// and the headset frame never forwards a vibration nobody asked for.
DeviceInputState& Store() {
    static DeviceInputState state = StartValues();
    return state;
}

bool IsDevice(const char* device) {
    return device != nullptr && std::strcmp(device, DeviceInput::DeviceName) == 0;
}

// The store index of hand 1 or 2, or -1.
int HandIndex(const char* device, int hand) {
    if (!IsDevice(device) || (hand != 1 && hand != 2)) {
        return -1;
    }
    return hand - 1;
}

}  // namespace

Quaternion DeviceInput::GetHMDOrientation(const char* device, bool raw) {
    if (!IsDevice(device)) {
        return Quaternion();
    }
    return raw ? Store().rawHeadOrientation : Store().headOrientation;
}

Vector3 DeviceInput::GetHMDPosition(const char* device, bool raw) {
    if (!IsDevice(device)) {
        return Vector3();
    }
    return raw ? Store().rawHeadPosition : Store().headPosition;
}

Quaternion DeviceInput::GetHandOrientation(const char* device, int hand) {
    const int i = HandIndex(device, hand);
    return i < 0 ? Quaternion() : Store().handOrientation[i];
}

Vector3 DeviceInput::GetHandPosition(const char* device, int hand) {
    const int i = HandIndex(device, hand);
    return i < 0 ? Vector3() : Store().handPosition[i];
}

int32_t DeviceInput::GetHandStatus(const char* device, int hand) {
    const int i = HandIndex(device, hand);
    return i < 0 ? -1 : Store().handStatus[i];
}

// The cast keeps the 32 bits, so a set top bit makes the result negative. An unknown index reads
// as 0, just like a record with no bits set.
int32_t DeviceInput::GetInputInfo(const char* device, int index) {
    if (!IsDevice(device)) {
        return 0;
    }
    if (index == 0) {
        return static_cast<int32_t>(Store().buttons);
    }
    if (index == 1) {
        return static_cast<int32_t>(Store().touches);
    }
    return 0;
}

// The answer is -1 for a wrong device, hand or kind, so callers must test for it before using the
// value as a reading.
float DeviceInput::GetTrigger(const char* device, int hand, int kind, bool filtered) {
    const int i = HandIndex(device, hand);
    if (i < 0) {
        return -1.0f;
    }
    const DeviceInputState& s = Store();
    if (kind == 1) {
        return filtered ? s.indexTrigger[i] : s.indexTriggerNoDeadzone[i];
    }
    if (kind == 0) {
        return filtered ? s.handTrigger[i] : s.handTriggerNoDeadzone[i];
    }
    return -1.0f;
}

Vector3 DeviceInput::GetThumbStick(const char* device, int hand, bool filtered) {
    const int i = HandIndex(device, hand);
    if (i < 0) {
        return Vector3();
    }
    const Vector2& stick = filtered ? Store().thumbstick[i] : Store().thumbstickNoDeadzone[i];
    return Vector3(stick.x, stick.y, 0.0f);
}

void DeviceInput::SetVibration(const char* device, int hand, float frequency, float amplitude) {
    const int i = HandIndex(device, hand);
    if (i < 0) {
        return;
    }
    Store().vibrationFrequency[i] = frequency;
    Store().vibrationAmplitude[i] = amplitude;
}

// Vibration requests not yet sent are dropped too.
void DeviceInput::ResetState() {
    Store() = StartValues();
}

DeviceInputState& DeviceInput::GetState() {
    return Store();
}

void DeviceInput::SendPendingVibrations(VibrationSender& sender) {
    DeviceInputState& s = Store();
    for (int i = 0; i < 2; ++i) {
        // Zero passes this test and is sent; only negative amplitudes are skipped.
        if (s.vibrationAmplitude[i] >= 0.0f) {
            sender.SendVibration(i + 1, s.vibrationFrequency[i], s.vibrationAmplitude[i]);
            s.vibrationFrequency[i] = -1.0f;
            s.vibrationAmplitude[i] = -1.0f;
        }
    }
}

}  // namespace Renderer
}  // namespace Tovra
