#pragma once
// What the sound device reads and writes of a listener component, which lives in a layer above.
namespace Tovra {
namespace Resource {

class SoundListenerSettings {
public:
    virtual ~SoundListenerSettings() = default;
    virtual bool IsListenerEnabled() const = 0;
    // Turns the listener off without activating anything.
    virtual void DisableListener() = 0;
    virtual float GetListenerGain() const = 0;
    // 0 none, 1 to 6 the inverse, linear and exponent models, clamped or not.
    virtual int GetDistanceModel() const = 0;
};

}  // namespace Resource
}  // namespace Tovra
