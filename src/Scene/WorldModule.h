#pragma once
// Registers the World, transform group, light and camera classes and the camera and light
// creators; later calls do nothing.
namespace Tovra {
namespace Scene {

void RegisterWorldModule();

}  // namespace Scene
}  // namespace Tovra
