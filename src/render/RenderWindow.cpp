/*
 * Supplies a window whose frame steps do nothing: those with a result return false and
 * ReleaseGizmo is empty, so a derived window overrides what it supports.
 */
#include "render/RenderWindow.h"

namespace Tovra {
namespace Renderer {

RenderWindow::RenderWindow() {}

RenderWindow::~RenderWindow() {}

bool RenderWindow::Update() {
    return false;
}

bool RenderWindow::BeginFrame() {
    return false;
}

bool RenderWindow::RenderDrawable(Component::Container*, Component::Container*) {
    return false;
}

bool RenderWindow::RenderWorld(Component::Container*) {
    return false;
}

bool RenderWindow::Present() {
    return false;
}

void RenderWindow::ReleaseGizmo() {}

}  // namespace Renderer
}  // namespace Tovra
