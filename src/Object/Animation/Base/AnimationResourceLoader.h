#pragma once
// Makes the curve-animation pool read ".cani" files into AnimationRoot objects.
namespace Tovra {
namespace Animation {
namespace AnimationResourceLoader {

// A loader installed already (a test's stand-in) stays.
void Install();

}  // namespace AnimationResourceLoader
}  // namespace Animation
}  // namespace Tovra
