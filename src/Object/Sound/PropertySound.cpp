/*
 * Sets up the property group of a sound. The constructor gives the values their defaults,
 * registers them by name and shares one default set among the instances. Two observers keep
 * derived state in step: a new cache size trims the handle cache at once, and a new event handler
 * resolves the script component again. The destructor removes both observers and empties the
 * cache.
 */
#include "Object/Sound/PropertySound.h"

#include <cfloat>

#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Resource/ResourceSound.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Property;

namespace {

// Shared by the instances; the first constructor to find it empty fills it, while that group still
// holds the values set in the constructor.
Component::PropertyDefault soundDefaults;

const InternString& ScriptComponentClass() {
    static const InternString name("ScriptComponent");
    return name;
}

}  // namespace

PropertySound::PropertySound() {
    name = EngineNames::Sound;
    key = -1;
    eventHandler.classFilter = ScriptComponentClass();
    soundFilePath.value.SetText("$project/Assets/");
    effect.value = false;
    repeat.value = false;
    volume.value = 1.0f;
    pitch.value = 1.0f;
    pan.value = 0.0f;
    rolloffFactor.value = 1.0f;
    referenceDistance.value = 1.0f;
    maxDistance.value = FLT_MAX;
    soundCacheSize.value = 0;
    AddProperty(new Property("EventHandler", "EventHandler", "", &eventHandler, 0, 0,
                             "사운드 종료 이벤트 실행 대상"));
    AddProperty(new Property("SoundFilePath", "", "", &soundFilePath, 0, 0, "파일경로"));
    AddProperty(new Property("Effect", "", "", &effect, 0, 0, "종류: 이펙트 or 뮤직"));
    AddProperty(new Property("Repeat", "", "", &repeat, 0, 0, "반복재생 여부"));
    AddProperty(new Property("Volume", "", "", &volume, 0, 0, "음량"));
    AddProperty(new Property("Pitch", "", "", &pitch, 0, 0, "소리의 세기"));
    AddProperty(new Property("Pan", "", "", &pan, 0, 0, "좌우 밸런스"));
    AddProperty(new Property("RolloffFactor", "", "", &rolloffFactor, 0, 0, "거리에 따른 음량변화 정도"));
    AddProperty(new Property("ReferenceDistance", "", "", &referenceDistance, 0, 0,
                             "거리에 따른 음량변화의 기준 거리"));
    AddProperty(
        new Property("MaxDistance", "", "", &maxDistance, 0, 0, "거리에 따른 음량변화가 적용되는 최대 거리"));
    AddProperty(new Property("SoundCacheSize", "", "", &soundCacheSize, 0, 0, "리소스 캐싱 할당량"));
    if (soundDefaults.IsEmpty())
        BuildDefaults(soundDefaults);
    defaults = &soundDefaults;
    soundCacheSize.changed.Add(this, &OnCacheSizeChanged);
    eventHandler.changed.Add(this, &OnEventHandlerChanged);
}

PropertySound::~PropertySound() {
    eventTarget.Detach();
    soundCacheSize.changed.Remove(this);
    eventHandler.changed.Remove(this);
    cache.clear();
}

void PropertySound::TrimCache(int size) {
    // New handles are appended, so the front is the oldest: with five handles and a size of 3 the
    // first two go. The cast keeps the comparison signed, so a negative size empties the cache
    // instead of turning into a huge unsigned limit.
    while (!cache.empty() && int(cache.size()) > size)
        cache.erase(cache.begin());
}

bool PropertySound::OnCacheSizeChanged(void* group, Component::TypeBase* value) {
    // The kind test guards the cast to TypeInt; a null or other value trims nothing and still
    // answers true.
    if (value && value->IsKindOf(1))
        static_cast<PropertySound*>(group)->TrimCache(static_cast<Component::TypeInt*>(value)->value);
    return true;
}

bool PropertySound::OnEventHandlerChanged(void* context, Component::TypeBase*) {
    PropertySound* group = static_cast<PropertySound*>(context);
    return group->eventTarget.Resolve(group->eventHandler.id, ScriptComponentClass());
}

}  // namespace Scene
}  // namespace Tovra
