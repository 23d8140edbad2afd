#pragma once
// A window that records every message it gets, for the window layer's tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace WinTest {

struct Seen {
    std::string who;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

class RecordingWindow : public Tovra::Win::Window {
public:
    explicit RecordingWindow(std::vector<Seen>* log, std::string name = "w")
        : log(log), name(std::move(name)) {}
    ~RecordingWindow() override { Destroy(); }

    std::function<intptr_t(uint32_t, uintptr_t, intptr_t)> onMessage;  // answers instead of the default
    std::function<bool(Tovra::Win::Message&)> onPreTranslate;

    bool PreTranslateMessage(Tovra::Win::Message& m) override {
        return onPreTranslate ? onPreTranslate(m) : false;
    }

    using Tovra::Win::Window::DefaultProc;

protected:
    intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
        log->push_back(Seen{name, m, w, l});
        if (onMessage) {
            return onMessage(m, w, l);
        }
        return DefaultProc(m, w, l);
    }

private:
    std::vector<Seen>* log;
    std::string name;
};

// Messages of the given numbers only, in order.
inline std::vector<uint32_t> Only(const std::vector<Seen>& log, std::vector<uint32_t> wanted) {
    std::vector<uint32_t> out;
    for (const Seen& s : log) {
        for (uint32_t w : wanted) {
            if (s.message == w) {
                out.push_back(s.message);
            }
        }
    }
    return out;
}

// Handles everything queued now (and what that makes), without waiting for timers.
inline void Drain() {
    for (int i = 0; i < 10 && Tovra::Win::PumpPending() > 0; ++i) {
    }
}

}  // namespace WinTest
