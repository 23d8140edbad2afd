#pragma once
// Registers the Camera, World, TransformGroup and Light classes (World and TransformGroup in the
// group "Reserved": every scene has them, nobody creates them by hand); later calls do nothing.
// The camera and light creators are registered by the engine registrations, in their order.
namespace Tovra {
namespace Scene {

void RegisterWorldModule();

}  // namespace Scene
}  // namespace Tovra
