/*
 * Decodes one flags word into buttons, a default button and an icon, then asks through SDL's
 * message box or answers by itself. The headless path and the path where SDL fails both go through
 * DefaultAnswer, so they give the same answer for the same flags. The button ids handed to SDL are
 * the Answer values themselves, so a chosen id is returned without a lookup.
 */
#include "platform/win/MessageBox.h"

#include <SDL.h>

#include <vector>

#include "foundation/Debugger.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

namespace {

struct ButtonSet {
    std::vector<int> answers;
    std::vector<const char*> labels;
};

ButtonSet ButtonsOf(uint32_t flags) {
    switch (flags & 0xF) {
        case Box::OkCancel:
            return {{Answer::Ok, Answer::Cancel}, {"OK", "Cancel"}};
        case Box::AbortRetryIgnore:
            return {{Answer::Abort, Answer::Retry, Answer::Ignore}, {"Abort", "Retry", "Ignore"}};
        case Box::YesNoCancel:
            return {{Answer::Yes, Answer::No, Answer::Cancel}, {"Yes", "No", "Cancel"}};
        case Box::YesNo:
            return {{Answer::Yes, Answer::No}, {"Yes", "No"}};
        case Box::RetryCancel:
            return {{Answer::Retry, Answer::Cancel}, {"Retry", "Cancel"}};
        default:
            return {{Answer::Ok}, {"OK"}};
    }
}

// Button 3 is tested first and wins when both bits are set. An index beyond the set falls back to
// the first button: YesNo with DefaultButton3 gives index 2 of 2 buttons, hence 0, which is Yes.
size_t DefaultIndex(uint32_t flags, size_t count) {
    size_t index = 0;
    if (flags & Box::DefaultButton3) {
        index = 2;
    } else if (flags & Box::DefaultButton2) {
        index = 1;
    }
    return index < count ? index : 0;
}

// The answer of closing the box without a button: Cancel where there is one.
int EscapeAnswer(const ButtonSet& set) {
    for (int a : set.answers) {
        if (a == Answer::Cancel) {
            return a;
        }
    }
    // A lone button doubles as the way out. YesNo and AbortRetryIgnore get 0, which matches no
    // button, so none is tied to the escape key.
    return set.answers.size() == 1 ? set.answers[0] : 0;
}

}  // namespace

int DefaultAnswer(uint32_t flags) {
    const ButtonSet set = ButtonsOf(flags);
    return set.answers[DefaultIndex(flags, set.answers.size())];
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags) {
    text = text ? text : "";
    caption = caption ? caption : "";
    if (IsHeadless()) {
        const int answer = DefaultAnswer(flags);
        Debugger::Log("Message box \"%s\": %s (answered %d)", caption, text, answer);
        return answer;
    }
    const ButtonSet set = ButtonsOf(flags);
    const size_t defaultIndex = DefaultIndex(flags, set.answers.size());
    const int escape = EscapeAnswer(set);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < set.answers.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = set.answers[i];
        b.text = set.labels[i];
        if (i == defaultIndex) {
            b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (set.answers[i] == escape) {
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    // The icon field is compared whole because its values share bits: 0x30 is 0x10 and 0x20
    // together.
    switch (flags & 0xF0) {
        case Box::IconError:
            data.flags = SDL_MESSAGEBOX_ERROR;
            break;
        case Box::IconWarning:
            data.flags = SDL_MESSAGEBOX_WARNING;
            break;
        default:
            data.flags = SDL_MESSAGEBOX_INFORMATION;
            break;
    }
    data.window = static_cast<SDL_Window*>(GetNativeWindow(owner));
    data.title = caption;
    data.message = text;
    data.numbuttons = static_cast<int>(buttons.size());
    // Points into the vector, so it is taken after the last push_back, which could move the
    // storage.
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        const int answer = DefaultAnswer(flags);
        Debugger::Log("Message box \"%s\": %s (not shown: %s; answered %d)", caption, text, SDL_GetError(),
                      answer);
        return answer;
    }
    // SDL leaves a negative id when the box was closed without a button.
    return chosen < 0 ? escape : chosen;
}

}  // namespace Win
}  // namespace Tovra
