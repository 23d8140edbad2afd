// The tweens of widgets and rects: colour, alpha, fill, height and width, and the table step.
#include <algorithm>
#include <cmath>

#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Sources/GuiFillTarget.h"
#include "Sources/GuiRect.h"
#include "Sources/GuiTweenTable.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWholeNumbers.h"
#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

namespace {

// Gives from at v 0 and to at v 1 without clamping: from 10 to 20 at 0.25 is 7.5 + 5 = 12.5.
float BlendTweenFloat(float from, float to, float v) {
    return from * (1.0f - v) + to * v;
}

// The container's own rect first, then each child's subtree in child order.
EGuiRect* TweenFirstRectAtOrBelow(Component::Container* container) {
    // Stays null when the walk ends without a rect; the first hit stops the walk, so a later one
    // cannot replace it.
    EGuiRect* found = nullptr;
    Component::WalkTree(container, [&found](Component::Container* entered) {
        found = GetComponent<EGuiRect>(entered);
        return found != nullptr ? Component::WalkStep::Stop : Component::WalkStep::Descend;
    });
    return found;
}

}  // namespace

// The switch also remembers a failed search: when no table is found it is turned off, so later
// samples do not climb the parents again. A table added afterwards is therefore not noticed until
// relayoutTable is set again.
void GuiTweenTableStep::Run(Component::Container* object) {
    if (!relayoutTable) {
        return;
    }
    EGuiBaseObject* found = table.Get();
    if (found == nullptr) {
        found = FindTableInParents(object);
        if (found == nullptr) {
            relayoutTable = false;
            return;
        }
        table.Set(found);
    }
    RequestTableReposition(found);
}

// Alpha.

EGuiRect* EGuiTweenAlpha::GetRect() {
    // The flag is set even if the search finds nothing, so the subtree is walked once and not on
    // each sample. A rect added later is not picked up.
    if (!rectLookedUp) {
        rectLookedUp = true;
        rect.Set(TweenFirstRectAtOrBelow(owner));
    }
    return rect.Get();
}

// Without a rect the alpha counts as 1, and the captures store that.
float EGuiTweenAlpha::CurrentValue() {
    EGuiRect* target = GetRect();
    return target != nullptr ? target->GetAlpha() : 1.0f;
}

void EGuiTweenAlpha::ApplySample(float value, bool) {
    if (EGuiRect* target = GetRect()) {
        target->SetAlpha(BlendTweenFloat(from, to, value), false);
    }
}

void EGuiTweenAlpha::CaptureStartValue() {
    from = CurrentValue();
}

void EGuiTweenAlpha::CaptureEndValue() {
    to = CurrentValue();
}

// Colour.

EGuiWidget* EGuiTweenColor::GetWidget() {
    // One search of the tween's own container, without its children; a miss is remembered like a
    // hit.
    if (!widgetLookedUp) {
        widgetLookedUp = true;
        widget.Set(GetComponent<EGuiWidget>(owner));
    }
    return widget.Get();
}

Math3D::Color EGuiTweenColor::CurrentValue() {
    EGuiWidget* target = GetWidget();
    // Opaque black stands in when there is no widget, so a capture still overwrites its end.
    return target != nullptr ? target->GetColor() : Math3D::Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void EGuiTweenColor::ApplySample(float value, bool) {
    EGuiWidget* target = GetWidget();
    if (target == nullptr) {
        return;
    }
    const Math3D::Color blended(BlendTweenFloat(from.r, to.r, value), BlendTweenFloat(from.g, to.g, value),
                                BlendTweenFloat(from.b, to.b, value), BlendTweenFloat(from.a, to.a, value));
    target->SetColor(blended, false);
}

void EGuiTweenColor::CaptureStartValue() {
    from = CurrentValue();
}

void EGuiTweenColor::CaptureEndValue() {
    to = CurrentValue();
}

EGuiTweenColor* EGuiTweenColor::Begin(Component::Container* object, const Math3D::Color& colour,
                                      float newDuration) {
    EGuiTweenColor* tween = EGuiTweener::Begin<EGuiTweenColor>(object, newDuration);
    if (tween == nullptr) {
        return nullptr;
    }
    // The tween starts from the colour shown now, so starting it again halfway causes no jump.
    tween->from = tween->CurrentValue();
    tween->to = colour;
    // With no time to run, the end colour is applied at once as a finished sample and the tween is
    // switched off. Both ends must be set before this, since the sample blends them.
    if (newDuration <= 0.0f) {
        tween->Sample(1.0f, true);
        tween->SetEnabled(false);
    }
    return tween;
}

// Fill.

EGuiWidget* EGuiTweenFill::GetSprite() {
    if (!spriteLookedUp) {
        spriteLookedUp = true;
        sprite.Set(FindFillSprite(owner));
    }
    return sprite.Get();
}

void EGuiTweenFill::ApplySample(float value, bool) {
    // Keeps the amount between 0.01 and 1: a blend of 0 becomes 0.01 and 1.2 becomes 1. The result
    // is stored even when there is no sprite to receive it.
    fillAmount = std::max(std::min(1.0f, BlendTweenFloat(from, to, value)), 0.01f);
    if (EGuiWidget* target = GetSprite()) {
        SetSpriteFillAmount(target, fillAmount);
    }
}

// Reads the sprite's own amount, which may lie below the 0.01 that samples are held to; without a
// sprite it is 0.
void EGuiTweenFill::CaptureStartValue() {
    EGuiWidget* target = GetSprite();
    from = target != nullptr ? GetSpriteFillAmount(target) : 0.0f;
}

void EGuiTweenFill::CaptureEndValue() {
    EGuiWidget* target = GetSprite();
    to = target != nullptr ? GetSpriteFillAmount(target) : 0.0f;
}

// Height and width.

EGuiWidget* GuiTweenWidgetSize::GetWidget() {
    // Unlike the colour tween's lookup, a miss is not remembered, so a widget added later is found
    // on the next call.
    EGuiWidget* found = widget.Get();
    if (found == nullptr) {
        found = GetComponent<EGuiWidget>(owner);
        widget.Set(found);
    }
    return found;
}

void GuiTweenWidgetSize::ApplySample(float value, bool) {
    EGuiWidget* target = GetWidget();
    if (target == nullptr) {
        return;
    }
    // The whole sizes are blended as floats and rounded only at the end: from 10 to 20 at 0.26
    // gives 12.6, written as 13.
    const float blended = BlendTweenFloat(static_cast<float>(from), static_cast<float>(to), value);
    WriteSize(target, RoundedInt(blended));
    tableStep.Run(owner);
}

// ReadSize picks height or width in the derived tween; without a widget from is left as it was.
void GuiTweenWidgetSize::CaptureStartValue() {
    if (EGuiWidget* target = GetWidget()) {
        from = ReadSize(target);
    }
}

void GuiTweenWidgetSize::CaptureEndValue() {
    if (EGuiWidget* target = GetWidget()) {
        to = ReadSize(target);
    }
}

int32_t EGuiTweenHeight::ReadSize(EGuiWidget* target) {
    return target->GetHeight();
}

void EGuiTweenHeight::WriteSize(EGuiWidget* target, int32_t size) {
    target->SetHeight(size);
}

int32_t EGuiTweenWidth::ReadSize(EGuiWidget* target) {
    return target->GetWidth();
}

void EGuiTweenWidth::WriteSize(EGuiWidget* target, int32_t size) {
    target->SetWidth(size);
}

}  // namespace Gui
}  // namespace Tovra
