#include "platform/hmd/HmdSimulationSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/hmd/HmdSimulation.h"

namespace Tovra {
namespace Hmd {

namespace {

// A head further than this from the origin is a typing error, not a room.
constexpr float kFarthest = 1000.0f;
// Longer values are not settings of ours; they are reported, not read.
constexpr size_t kLongestValue = 256;

// Exactly three finite numbers separated by commas.
bool ReadThree(const char* text, float out[3]) {
    const char* at = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(at, &end);
        if (end == at || errno == ERANGE || !std::isfinite(value) || std::fabs(value) > 1e6)
            return false;
        out[i] = static_cast<float>(value);
        at = end;
        while (*at == ' ')
            ++at;
        if (i < 2) {
            if (*at != ',')
                return false;
            ++at;
        }
    }
    return *at == '\0';
}

Quatf AboutAxis(float degrees, float ax, float ay, float az) {
    const double half = degrees * M_PI / 360.0;
    const float s = static_cast<float>(std::sin(half));
    return Quatf{ax * s, ay * s, az * s, static_cast<float>(std::cos(half))};
}

Quatf Product(const Quatf& a, const Quatf& b) {
    return Quatf{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// What one name of VISTALEAF_HMD_PRESS does to the input: a button bit, or a hand's index
// trigger or grip pressed fully.
struct PressName {
    const char* name;
    uint32_t button;
    int hand;  // -1: a button
    bool indexTrigger;
};

const PressName kPresses[] = {
    {"A", 0x1, -1, false},     {"B", 0x2, -1, false},       {"X", 0x100, -1, false},
    {"Y", 0x200, -1, false},   {"LeftTrigger", 0, 0, true}, {"RightTrigger", 0, 1, true},
    {"LeftGrip", 0, 0, false}, {"RightGrip", 0, 1, false},
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool ApplyPresses(const std::string& list, InputState& input) {
    InputState pressed = input;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = Trimmed(list.substr(start, end - start));
        const PressName* found = nullptr;
        for (const PressName& press : kPresses) {
            if (name == press.name)
                found = &press;
        }
        if (!found)
            return false;
        pressed.buttons |= found->button;
        if (found->hand >= 0 && found->indexTrigger) {
            pressed.indexTrigger[found->hand] = pressed.indexTriggerNoDeadzone[found->hand] = 1.0f;
        } else if (found->hand >= 0) {
            pressed.handTrigger[found->hand] = pressed.handTriggerNoDeadzone[found->hand] = 1.0f;
        }
        start = end + 1;
    }
    input = pressed;
    return true;
}

bool ApplyState(const std::string& state, Simulation& simulation) {
    if (state == "missing") {
        simulation.headsetConnected = false;
    } else if (state == "no-runtime") {
        simulation.runtimeAvailable = false;
    } else if (state == "lost") {
        simulation.submitResults.push_back(Results::DisplayLost);
    } else if (state != "present") {
        return false;
    }
    return true;
}

}  // namespace

void ApplySimulationSettings(const SettingLookup& lookup, Simulation& simulation,
                             std::vector<std::string>& problems) {
    auto problem = [&problems](const char* name, const std::string& value, const char* expected) {
        problems.push_back(std::string("The simulated headset ignores ") + name + "=" + value.substr(0, 64) +
                           (value.size() > 64 ? "..." : "") + ": " + expected);
    };
    struct Setting {
        const char* name;
        const char* expected;
        bool (*apply)(const std::string&, Simulation&);
    };
    static const Setting kSettings[] = {
        {"VISTALEAF_HMD_HEAD", "expected three numbers in metres, x,y,z, each within 1000",
         [](const std::string& text, Simulation& s) {
             float v[3];
             if (!ReadThree(text.c_str(), v) || std::fabs(v[0]) > kFarthest || std::fabs(v[1]) > kFarthest ||
                 std::fabs(v[2]) > kFarthest)
                 return false;
             s.tracking.headPose.position = Vector3f{v[0], v[1], v[2]};
             return true;
         }},
        {"VISTALEAF_HMD_TURN", "expected three angles in degrees, yaw,pitch,roll",
         [](const std::string& text, Simulation& s) {
             float v[3];
             if (!ReadThree(text.c_str(), v))
                 return false;
             // Roll about the view axis first, then pitch about the ears, then yaw about the vertical.
             s.tracking.headPose.orientation = Product(
                 AboutAxis(v[0], 0, 1, 0), Product(AboutAxis(v[1], 1, 0, 0), AboutAxis(v[2], 0, 0, 1)));
             return true;
         }},
        {"VISTALEAF_HMD_PRESS",
         "expected names from A, B, X, Y, LeftTrigger, RightTrigger, LeftGrip, RightGrip",
         [](const std::string& text, Simulation& s) { return ApplyPresses(text, s.input); }},
        {"VISTALEAF_HMD", "expected present, missing, no-runtime or lost", &ApplyState},
    };
    for (const Setting& setting : kSettings) {
        const char* value = lookup(setting.name);
        if (!value)
            continue;
        const size_t length = strnlen(value, kLongestValue + 1);
        const std::string text(value, length);
        if (length > kLongestValue || !setting.apply(text, simulation))
            problem(setting.name, text, setting.expected);
    }
}

void ApplySimulationSettingsFromEnvironment(Simulation& simulation, std::vector<std::string>& problems) {
    ApplySimulationSettings([](const char* name) { return static_cast<const char*>(std::getenv(name)); },
                            simulation, problems);
}

}  // namespace Hmd
}  // namespace Tovra
