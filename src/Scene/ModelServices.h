#pragma once
// What the scene graph asks of imported-model components (cameras and lights
// hold them as gizmo models). The model code installs the functions; until
// then every call answers as if there were no model.
namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace FileIO {
class Path;
}
namespace Math3D {
class Color;
}
namespace Scene {

struct ModelServices {
    // Writes the model path and runs its change handlers (loads and instantiates).
    void (*setModelPath)(Component::ContainerComponent* model, const FileIO::Path& path) = nullptr;
    bool (*selectAnimation)(Component::ContainerComponent* model, int index) = nullptr;
    bool (*isVisible)(Component::ContainerComponent* model) = nullptr;
    bool (*isTransparent)(Component::ContainerComponent* model) = nullptr;
    // The diffuse colour of the material of the model's first mesh node.
    void (*setColor)(Component::ContainerComponent* model, const Math3D::Color& colour) = nullptr;
};

ModelServices& GetModelServices();

}  // namespace Scene
}  // namespace Tovra
