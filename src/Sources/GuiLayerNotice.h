#pragma once
// A widget below an object that the GUI's camera does not draw (a plain grouping object under the GUI
// root, left on its first layer or without its TransformGroup) is left out of every frame with all
// the object holds, and nothing else would say why: the log says so once, naming both.

namespace Tovra {
namespace Gui {

class EGuiWidget;

// Checks the widget once it is on (later calls do nothing); one log line when an object between it
// and its GUI root has no TransformGroup or is on a layer that the camera of the widget's layer
// leaves out.
void SayOnceIfHiddenByLayer(EGuiWidget& widget);

}  // namespace Gui
}  // namespace Tovra
