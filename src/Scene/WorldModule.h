#pragma once
// Registers the Camera, World, TransformGroup and Light classes (World and TransformGroup in the
// group "Reserved": every scene has them, nobody creates them by hand); later calls do nothing.
namespace Tovra {
namespace Scene {

void RegisterWorldModule();
// The creators of the camera and of the directional, spot and point lights, in that order;
// later calls do nothing. The engine registrations call it after the plain container's creator.
void RegisterWorldCreators();

}  // namespace Scene
}  // namespace Tovra
