#pragma once
// A concrete rectangle for the tests of the abstract one: fixed corners around its group's
// origin and an ApplyAnchors that only records that it ran.
#include <string>
#include <vector>

#include "Scene/TransformGroup.h"
#include "Sources/GuiRect.h"
#include "foundation/Vector3.h"

namespace GuiRectTest {

using Tovra::Math3D::Vector3;

class FixedRect : public Tovra::Gui::EGuiRect {
public:
    explicit FixedRect(const char* rectName = "", std::vector<std::string>* sharedLog = nullptr)
        : label(rectName), log(sharedLog) {}

    float GetAlpha() override { return alpha; }
    void SetAlpha(float value, bool) override { alpha = value; }
    float ComputeFinalAlpha(int) override { return finalAlpha; }
    void AttachToPanel() override {}
    void ApplyAnchors() override {
        ++applied;
        if (log != nullptr) {
            log->push_back(label);
        }
    }
    // x from left to right, y from bottom to top, z 0, in the group's frame.
    std::vector<Vector3> GetLocalCorners() override {
        return {Vector3(left, bottom, 0.0f), Vector3(left, top, 0.0f), Vector3(right, top, 0.0f),
                Vector3(right, bottom, 0.0f)};
    }
    std::vector<Vector3> GetWorldCorners() override {
        std::vector<Vector3> corners = GetLocalCorners();
        Tovra::Scene::TransformGroup* own = GetMainGroup();
        for (Vector3& corner : corners) {
            if (own != nullptr) {
                corner.TransformCoord(own->worldMatrix);
            }
        }
        return corners;
    }
    void SetRect(float x, float y, float width, float height) override {
        left = x;
        bottom = y;
        right = x + width;
        top = y + height;
    }

    float left = -1.0f, bottom = -1.0f, right = 1.0f, top = 1.0f;
    float alpha = 1.0f;
    int applied = 0;
    std::string label;
    std::vector<std::string>* log;
};

}  // namespace GuiRectTest
