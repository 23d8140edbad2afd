#pragma once
// Flat forms of what the GUI does every frame, for the frame benches' floors: the pointer's ray
// against every collider's box (the highest raycast depth wins, the first in tree order on a
// tie), each widget's move test in its panel (two corners through its world matrix and the
// panel's, compared with the last frame's) and a quad's vertices written into a draw buffer.
// Everything is gathered from the engine's scene once, then read from plain arrays.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRaycast.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiWidget.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Bench {

// The colliders' boxes and raycast depths, in tree order, and the GUI camera the engine casts from.
struct FlatBoxes {
    explicit FlatBoxes(Component::Container* top) {
        std::vector<Gui::EGuiCollider*> colliders;
        Gui::GetComponentsInChildren(top, colliders);
        for (Gui::EGuiCollider* collider : colliders) {
            Geometry::BoundingBox box;
            collider->GetWorldBox(box);
            mins.push_back(box.min);
            maxs.push_back(box.max);
            depths.push_back(Gui::CalculateRaycastDepth(collider->owner));
            owners.push_back(collider->owner);
        }
        Gui::EGuiCamera* guiCamera = Gui::EGuiCamera::FirstActive();
        camera = guiCamera != nullptr ? guiCamera->GetSceneCamera() : nullptr;
    }

    // The segment start .. end meets the box (slabs, as a box test does).
    static bool Meets(const Math3D::Vector3& start, const Math3D::Vector3& end, const Math3D::Vector3& min,
                      const Math3D::Vector3& max) {
        const float o[3] = {start.x, start.y, start.z};
        const float d[3] = {end.x - start.x, end.y - start.y, end.z - start.z};
        const float lo[3] = {min.x, min.y, min.z};
        const float hi[3] = {max.x, max.y, max.z};
        float t0 = 0.0f, t1 = 1.0f;
        for (int a = 0; a < 3; ++a) {
            if (std::abs(d[a]) < 1e-12f) {
                if (o[a] < lo[a] || o[a] > hi[a]) {
                    return false;
                }
                continue;
            }
            float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb) {
                std::swap(ta, tb);
            }
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) {
                return false;
            }
        }
        return true;
    }

    // The container hit at the window pixel; null when none.
    Component::Container* Hit(float x, float y) const {
        if (camera == nullptr) {
            return nullptr;
        }
        const Gui::EGuiRay ray = Gui::ScreenPointToRay(camera, Math3D::Vector3(x, y, 0.0f));
        const float length = camera->property.farViewPlane.value - camera->property.nearViewPlane.value;
        const Math3D::Vector3 end(ray.origin.x + ray.direction.x * length,
                                  ray.origin.y + ray.direction.y * length,
                                  ray.origin.z + ray.direction.z * length);
        int best = -1;
        for (size_t i = 0; i < mins.size(); ++i) {
            if ((best < 0 || depths[i] > depths[static_cast<size_t>(best)]) &&
                Meets(ray.origin, end, mins[i], maxs[i])) {
                best = static_cast<int>(i);
            }
        }
        return best >= 0 ? owners[static_cast<size_t>(best)] : nullptr;
    }

    std::vector<Math3D::Vector3> mins, maxs;
    std::vector<int> depths;
    std::vector<Component::Container*> owners;
    Scene::Camera* camera = nullptr;
};

// Every widget's local rectangle, world matrix, panel matrix and alpha, with the panel corners and
// alpha the last check found.
struct FlatMoveCheck {
    explicit FlatMoveCheck(const std::vector<Gui::EGuiWidget*>& widgets) {
        for (Gui::EGuiWidget* widget : widgets) {
            const std::vector<Math3D::Vector3> corners = widget->GetLocalCorners();
            Entry entry;
            entry.x0 = corners[0].x, entry.y0 = corners[0].y;
            entry.x1 = corners[2].x, entry.y1 = corners[2].y;
            Scene::TransformGroup* group = widget->GetMainGroup();
            entry.world = group != nullptr ? group->worldMatrix : Math3D::Matrix();
            Gui::EGuiPanel* panel = widget->GetPanel();
            entry.toPanel = panel != nullptr ? panel->GetWorldToLocal() : Math3D::Matrix();
            entry.alpha = widget->GetAlpha();
            entries.push_back(entry);
        }
        Check();
    }

    // How many widgets moved in their panels or changed their alpha since the last check.
    int Check() {
        int changed = 0;
        for (Entry& e : entries) {
            Math3D::Vector3 corners[2] = {Math3D::Vector3(e.x0, e.y0, 0.0f),
                                          Math3D::Vector3(e.x1, e.y1, 0.0f)};
            bool moved = false;
            for (int c = 0; c < 2; ++c) {
                corners[c].TransformCoord(e.world);
                corners[c].TransformCoord(e.toPanel);
                const float dx = corners[c].x - e.kept[c].x, dy = corners[c].y - e.kept[c].y,
                            dz = corners[c].z - e.kept[c].z;
                moved = moved || dx * dx + dy * dy + dz * dz > 0.000001f;
                e.kept[c] = corners[c];
            }
            changed += moved || e.alpha != e.keptAlpha ? 1 : 0;
            e.keptAlpha = e.alpha;
        }
        return changed;
    }

    struct Entry {
        float x0, y0, x1, y1;
        Math3D::Matrix world, toPanel;
        Math3D::Vector3 kept[2];
        float alpha = 1.0f, keptAlpha = -1.0f;
    };
    std::vector<Entry> entries;
};

// A draw buffer's vertex: position, texture corner and colour, as a draw call formats them.
struct FlatVertex {
    Math3D::Vector3 position;
    Math3D::Vector2 uv;
    Math3D::Color color;
};

inline void WriteDrawBuffer(const std::vector<Math3D::Vector3>& positions,
                            const std::vector<Math3D::Vector2>& uvs, const std::vector<Math3D::Color>& colors,
                            std::vector<FlatVertex>& out) {
    out.clear();
    for (size_t i = 0; i < positions.size(); ++i) {
        out.push_back({positions[i], uvs[i], colors[i]});
    }
}

// What the engine's last ray cast hit; null when it fell through.
inline Component::Container* EngineHit() {
    const Gui::EGuiEventState& state = Gui::EventState();
    return state.rayHitObject != state.fallThroughObject ? state.rayHitObject : nullptr;
}

// The engine's frame against the floor's, the two interleaved in rounds outside the timed loop
// (so that both meet the same machine load): reports floor_us and ratio (engine / floor), and
// hit_mismatches, the frames whose pointer hit the floor found otherwise than the engine.
template <class EngineFrame, class FloorFrame>
void ReportFloorRatio(benchmark::State& state, int& step, EngineFrame&& engineFrame,
                      FloorFrame&& floorFrame) {
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, floor{};
    int mismatches = 0;
    constexpr int kRounds = 20, kFrames = 10;
    std::vector<Component::Container*> engineHits(kFrames), floorHits(kFrames);
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            engineHits[static_cast<size_t>(i)] = engineFrame(step + i);
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            floorHits[static_cast<size_t>(i)] = floorFrame(step + i);
        }
        engine += middle - start;
        floor += Clock::now() - middle;
        step += kFrames;
        for (int i = 0; i < kFrames; ++i) {
            mismatches += engineHits[static_cast<size_t>(i)] != floorHits[static_cast<size_t>(i)] ? 1 : 0;
        }
    }
    state.counters["floor_us"] =
        std::chrono::duration<double, std::micro>(floor).count() / static_cast<double>(kRounds * kFrames);
    state.counters["ratio"] = std::chrono::duration<double>(engine) / std::chrono::duration<double>(floor);
    state.counters["hit_mismatches"] = mismatches;
}

}  // namespace Bench
}  // namespace Tovra
