/*
 * Turns one XML text into hotspot child containers and a sphere image, then plays the hotspots
 * against the clock. A changed text removes the old latitude-longitude hotspots, reads the new
 * content and resets the frame count. Update measures the time since the first frame after such a
 * reset and fires the time value, whose handler copies it to the hotspots in the child containers
 * and fires theirs in turn. Values are written directly and then fired, so a write without the
 * event reaches no handler.
 */
#include "Object/Panorama/Panorama.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Panorama/PanoramaXml.h"
#include "Object/Sound/WorldUpdateJoin.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "foundation/SystemTime.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Container;

namespace {

void FirePanoramaValue(Component::TypeBase& value) {
    value.changed.Invoke(&value);
}

// Null when the container is null or holds no Hotspot, so callers can pass children straight in
// and test only the result.
Hotspot* HotspotOf(Container* container) {
    return container ? static_cast<Hotspot*>(container->FindComponent(Hotspot::ClassName(), 0)) : nullptr;
}

TransformGroup* GroupOfContainer(Container* container) {
    return container ? static_cast<TransformGroup*>(container->FindComponent(EngineNames::TransformGroup, 0))
                     : nullptr;
}

InternString ContainerClassName() {
    static const InternString name("Container");
    return name;
}

Fbx::Fbx* ModelOf(Container* container) {
    return container ? static_cast<Fbx::Fbx*>(container->FindComponent(Fbx::Fbx::ClassName(), 0)) : nullptr;
}

// An image path as every path property takes it ("$project/..." or a full path), inside the
// project's and the engine's folders; false, with the reason on standard error, otherwise.
bool ImagePathAllowed(const char* text) {
    // An empty text fails here too, which is why the caller lets an empty path through before
    // asking.
    if (text[0] != '$' && text[0] != '/') {
        std::fprintf(stderr, "Panorama: %s names no $project/ folder nor a full path\n", text);
        return false;
    }
    FileIO::Path file;
    file.SetText(text);
    // Tests the parsed path rather than the raw text, so a full path is accepted only if it lies
    // in one of the registered folders.
    if (!Resource::IsInsideRegisteredFolders(file)) {
        std::fprintf(stderr, "Panorama: %s lies outside the project's and the engine's folders\n", text);
        return false;
    }
    return true;
}

}  // namespace

Panorama::Panorama() {
    panoramaProperty.owner = this;
    panoramaProperty.key = -1;
    AddPropertyGroup(&panoramaProperty);
    panoramaProperty.panoramaTime.changed.Add(this, &OnTimeValue);
    panoramaProperty.panoramaXml.changed.Add(this, &OnXmlValue);
    panoramaProperty.panoramaTexturePath.changed.Add(this, &OnTexturePathValue);
    startTime = Clock()->GetSeconds();
    std::fprintf(stderr, "Panorama::Panorama()\n");
}

Panorama::~Panorama() {
    // Undoes the registrations while the members they refer to still exist; the handlers hold this
    // object as their context.
    updateMember.Leave();
    panoramaProperty.panoramaTime.changed.Remove(this);
    panoramaProperty.panoramaXml.changed.Remove(this);
    panoramaProperty.panoramaTexturePath.changed.Remove(this);
}

// One clock shared by all panoramas, created on first use. Each panorama keeps its own start time.
Time::SystemTime* Panorama::Clock() {
    static Time::SystemTime clock;
    return &clock;
}

InternString Panorama::ClassName() {
    static const InternString name("Panorama");
    return name;
}

bool Panorama::IsKindOfClass(InternString className) {
    return className == ClassName() || AnimatableComponent::IsKindOfClass(className);
}

bool Panorama::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Panorama::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* Panorama::Create() {
    return new Panorama;
}

bool Panorama::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Panorama::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 555, "Object\\Panorama\\Panorama"))
        return false;
    // A version 0 record ends after its number: it loads successfully without reading any base
    // data.
    return version == 0 || ComponentBase::Load(ar);
}

bool Panorama::InEditMode() const {
    Component::ContainerComponent* world = GetWorld();
    // Counting as edit mode without a World keeps Update idle and stops LoadXml from taking over
    // movie paths.
    if (!world || !world->IsKindOf(EngineNames::World))
        return true;
    return static_cast<World*>(world)->editMode;
}

void Panorama::OnLoaded() {
    ApplyAllProperty();
}

void Panorama::ApplyAllProperty() {
    std::fprintf(stderr, "Panorama::ApplyAllProperty()!!\n");
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    FirePanoramaValue(panoramaProperty.position);
    // Goes before the texture path, because LoadXml may assign that path without firing it; the
    // next event then applies it to the sphere.
    FirePanoramaValue(panoramaProperty.panoramaXml);
    FirePanoramaValue(panoramaProperty.panoramaTexturePath);
    // Comes last so that the hotspots built from the XML are already there to receive the time.
    FirePanoramaValue(panoramaProperty.panoramaTime);
    if (!joinedWorld) {
        // Without a World at the scene root the panorama stays out, and tries again next time.
        JoinWorldUpdateList(*this);
        joinedWorld = updateMember.membership != nullptr;
    }
}

bool Panorama::OnTimeValue(void* context, Component::TypeBase*) {
    static_cast<Panorama*>(context)->OnChangeTime();
    return true;
}

bool Panorama::OnXmlValue(void* context, Component::TypeBase*) {
    static_cast<Panorama*>(context)->OnChangeXml();
    return true;
}

bool Panorama::OnTexturePathValue(void* context, Component::TypeBase*) {
    static_cast<Panorama*>(context)->OnChangePanoramaTexturePath();
    return true;
}

void Panorama::OnChangeXml() {
    const BasicType::String& text = panoramaProperty.panoramaXml.value;
    std::fprintf(stderr, "str_xml = %s\n", text.GetText());
    // An empty text changes nothing: existing hotspots, the applied flag and the frame count stay.
    if (text.GetLength() <= 0)
        return;
    // The old hotspots go first; otherwise CreateHotspot would find those with the same name and
    // update them instead of building new ones.
    RemoveHotspots();
    LoadXml(text);
    xmlApplied = true;
    // Makes the next running Update take a new start time, so the new content plays from its
    // beginning.
    frameCount = 0;
}

void Panorama::RemoveHotspots() {
    if (!owner)
        return;
    // The indices are gathered first and removed from the back, because each removal shifts the
    // children behind it. With 1 and 3 found, removing 3 first leaves 1 valid.
    std::vector<int> found;
    for (int i = 0; i < owner->GetChildCount(); ++i) {
        Hotspot* hotspot = HotspotOf(owner->GetChild(i));
        if (hotspot && hotspot->hotspotProperty.latLongMode.value)
            found.push_back(i);
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        owner->RemoveChildAt(*it);
}

void Panorama::LoadXml(const BasicType::String& text) {
    PanoramaXmlContent content;
    // Malformed text, text nested too deeply and text without "PanoramaObjects" apply nothing.
    if (ReadPanoramaXml(text.GetText(), static_cast<size_t>(text.GetLength()), content) !=
        PanoramaXmlResult::Read)
        return;
    if (!InEditMode()) {
        // With several movie paths the last one stays. The value is only assigned here; its
        // handler does not run.
        for (const std::string& path : content.moviePaths)
            panoramaProperty.panoramaTexturePath.value.AssignText(path.c_str());
    }
    for (const PanoramaXmlHotspot& element : content.hotspots)
        CreateHotspot(element);
    if (!owner)
        return;
    // Object elements create nothing. They hand their text to children that already hold a Hotspot
    // and whose id equals the element's uid; elements without such a child have no effect.
    for (const PanoramaXmlObject& element : content.objects) {
        for (int i = 0; i < owner->GetChildCount(); ++i) {
            Container* child = owner->GetChild(i);
            Hotspot* hotspot = HotspotOf(child);
            if (!hotspot || child->GetId() != static_cast<uint64_t>(element.uid))
                continue;
            hotspot->hotspotProperty.panoramaXml.value.AssignText(element.xml.c_str());
            // Object mode also keeps this child out of the next RemoveHotspots, which collects
            // only latitude-longitude hotspots.
            hotspot->hotspotProperty.latLongMode.value = false;
            // The two writes above fired no event; this parses the new text and poses the hotspot.
            hotspot->OnLoaded();
        }
    }
}

// Updates the child hotspot of the same name if there is one, else builds a container with a
// Hotspot and a TransformGroup, and below it a mesh container with the marker model. Both ways end
// in the hotspot's OnLoaded, which parses the text and sets the pose.
void Panorama::CreateHotspot(const PanoramaXmlHotspot& element) {
    if (!owner)
        return;
    Container* container = nullptr;
    Hotspot* hotspot = nullptr;
    // The first match wins. After RemoveHotspots that can be an object hotspot, or one built a
    // moment ago from an element with the same name.
    for (int i = 0; i < owner->GetChildCount() && !hotspot; ++i) {
        Container* child = owner->GetChild(i);
        Hotspot* found = HotspotOf(child);
        if (found && element.name == child->GetName().GetText()) {
            container = child;
            hotspot = found;
        }
    }
    // Only stores the values; they take effect in OnLoaded at the end. The current panorama time
    // is copied so that the first pose already fits it. The mode is set before the parse, which
    // may still turn it off.
    auto update = [this, &element](Hotspot& h) {
        PropertyHotspot& p = h.hotspotProperty;
        p.position.value = Math3D::Vector3(0.0f, 0.0f, 0.0f);
        p.panoramaXml.value.AssignText(element.xml.c_str());
        p.panoramaTime.value = panoramaProperty.panoramaTime.value;
        p.latLongMode.value = true;
    };
    if (hotspot) {
        update(*hotspot);
    } else {
        container = owner->CreateChild(ContainerClassName());
        if (!container)
            return;
        container->Rename(element.name.c_str());
        hotspot = new Hotspot;
        // A component the container did not accept still belongs to this function and is deleted
        // here.
        if (!container->AddComponent(hotspot)) {
            delete hotspot;
            return;
        }
        update(*hotspot);
        // UpdatePose looks for this group in the hotspot's own container and does nothing without
        // it, so it has to be added before OnLoaded.
        container->AddComponent(new TransformGroup);
        // The marker gets its own container below the hotspot's, so its fixed offset stays apart
        // from the rotation that UpdatePose writes to the hotspot's group.
        Container* meshContainer = container->CreateChild(ContainerClassName());
        TransformGroup* meshGroup = nullptr;
        Fbx::Fbx* model = nullptr;
        if (meshContainer) {
            meshContainer->Rename("hotspot_mesh");
            meshGroup = new TransformGroup;
            if (!meshContainer->AddComponent(meshGroup)) {
                delete meshGroup;
                meshGroup = nullptr;
            }
            model = new Fbx::Fbx;
            if (!meshContainer->AddComponent(model)) {
                delete model;
                model = nullptr;
            }
        }
        // The marker is set up only when both parts were accepted. Without them the hotspot is
        // still loaded and posed, just with no marker.
        if (meshGroup && model) {
            FileIO::Path path;
            path.SetAliased(InternString("enginedata"),
                            FileIO::Path::NormalizeSeparators(kMarkerModel).GetText());
            model->SetModelPath(path);
            TransformGroup* group = GroupOfContainer(container);
            // A locked container keeps its position. Otherwise the stored position, which update
            // has just set to 0, 0, 0, is converted to local coordinates.
            if (group && !container->GetInstance().locked.value) {
                const Math3D::Vector3 local =
                    group->WorldToLocalPosition(hotspot->hotspotProperty.position.value);
                group->SetLocalPosition(local.x, local.y, local.z);
            }
            // The marker sits 10 units along the hotspot group's z axis, on the sphere it turns over.
            meshGroup->SetLocalPosition(0.0f, 0.0f, 10.0f);
            meshGroup->transform.rotation.value.FromEulerRadians(0.0f, 0.0f, 0.0f);
            if (meshGroup->transform.UpdateLocalMatrix())
                meshGroup->UpdateWorldMatrix();
            meshGroup->SetScale(Math3D::Vector3(1.0f, 1.0f, 1.0f));
        }
    }
    hotspot->OnLoaded();
    container->RebuildNameIndex();
    if (TransformGroup* panoramaGroup = GroupOfContainer(owner))
        panoramaGroup->UpdateWorldMatrix();
}

void Panorama::OnChangePanoramaTexturePath() {
    const BasicType::String& path = panoramaProperty.panoramaTexturePath.value;
    std::fprintf(stderr, "Panorama::OnChangePanoramaTexturePath: %s\n", path.GetText());
    // A model in the panorama's own container is preferred. Only without one are the children
    // searched for the sphere by its exact name.
    Fbx::Fbx* model = ModelOf(owner);
    if (!model && owner) {
        for (int i = 0; i < owner->GetChildCount() && !model; ++i) {
            Container* child = owner->GetChild(i);
            if (std::strcmp(child->GetName().GetText(), kSphereName) == 0)
                model = ModelOf(child);
        }
    }
    // The path comes from the scene's XML: an image elsewhere on the machine is not read.
    const bool allowed = path.GetLength() == 0 || ImagePathAllowed(path.GetText());
    // A refused path leaves the materials as they are, while the steps after this block still run.
    if (model && allowed) {
        if (Fbx::SceneRoot* scene = model->GetModel()) {
            for (int i = 0; i < scene->materials.GetCount(); ++i) {
                Resource::MaterialFile* file = scene->GetMaterial(i);
                if (!file)
                    continue;
                file->material.shadingModel.value = 1;
                // The unlit program: the software rasteriser runs every branch of the full one,
                // its lighting included, for each pixel of the sphere, which covers the view.
                if (std::strcmp(file->material.pixelShader.value.GetText(), "Flat") != 0) {
                    file->material.pixelShader.value.AssignText("Flat");
                    FirePanoramaValue(file->material.pixelShader);
                }
                file->material.textureDiffuse.FromString(path.GetText());
                FirePanoramaValue(file->material.textureDiffuse);
            }
        }
    }
    // The sphere stands for the far surroundings: it neither casts the scene's shadows nor widens
    // the light's fit to the scene.
    if (model)
        if (TransformGroup* sphere = GroupOfContainer(model->owner))
            sphere->outOfShadows = true;
    // A new image restarts the time: the next running Update measures from a fresh start.
    frameCount = 0;
}

bool Panorama::Update() {
    // Nothing advances in edit mode or outside a scene, and the frame count stays where it was.
    if (!owner || InEditMode() || !GetWorld())
        return false;
    if (!xmlApplied) {
        frameCount = 0;
        return false;
    }
    // The first frame after a reset. Taking the start time here, not when the XML arrived, keeps
    // the loading time out of the panorama time.
    if (frameCount == 0) {
        std::fprintf(stderr, "Panorama::Init()!!\n");
        startTime = Clock()->GetSeconds();
    }
    ++frameCount;
    // Subtracted as double and narrowed afterwards, so a large clock reading does not cost
    // precision. A start of 100.0 and a reading of 102.5 give 2.5.
    panoramaProperty.panoramaTime.value = static_cast<float>(Clock()->GetSeconds() - startTime);
    // Reaches OnChangeTime through the handler, which is what moves the hotspots in this frame.
    FirePanoramaValue(panoramaProperty.panoramaTime);
    std::fprintf(stderr, "Panorama::FrameAnimate()!!\n");
    return true;
}

void Panorama::OnChangeTime() {
    const float time = panoramaProperty.panoramaTime.value;
    std::fprintf(stderr, "Panorama::OnChangeTime: %f\n", time);
    if (!owner)
        return;
    // Only direct children are visited, which is where CreateHotspot puts its containers.
    // Latitude-longitude and object hotspots get the same time.
    for (int i = 0; i < owner->GetChildCount(); ++i) {
        Hotspot* hotspot = HotspotOf(owner->GetChild(i));
        if (!hotspot)
            continue;
        hotspot->hotspotProperty.panoramaTime.value = time;
        // Runs the hotspot's own time handler, which samples its keyframes and poses its group.
        FirePanoramaValue(hotspot->hotspotProperty.panoramaTime);
    }
}

}  // namespace Scene
}  // namespace Tovra
