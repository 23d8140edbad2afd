#pragma once
// Lets the keyframe animation layers drive GUI widgets: the texture layers a GUI texture's
// "TextureFile", the colour and opacity layers the widget colour.
namespace Tovra {
namespace Gui {

// Installs the widget functions for the layers; later calls change nothing.
void InstallGuiAnimationTargets();

}  // namespace Gui
}  // namespace Tovra
