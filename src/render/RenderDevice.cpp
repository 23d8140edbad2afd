#include "render/RenderDevice.h"

#include <cstring>

namespace Tovra {
namespace Renderer {

RenderDevice::RenderDevice() {
    attachedWindows.growFactor = 1.5f;
}

RenderDevice::~RenderDevice() {}

bool RenderDevice::IsKindOf(const char* className) const {
    if (!className)
        return false;
    return std::strcmp(className, "RenderDevice") == 0 ||
           std::strcmp(className, "ComponentArchivable") == 0 || std::strcmp(className, "ComponentBase") == 0;
}

const char* RenderDevice::GetClassName() const {
    return "RenderDevice";
}

bool RenderDevice::ClearDepth(float) {
    return false;
}

bool RenderDevice::ClearStencil(uint8_t) {
    return false;
}

bool RenderDevice::ClearColor(Math3D::Color) {
    return false;
}

bool RenderDevice::ClearDepthStencil(float, uint8_t) {
    return false;
}

bool RenderDevice::ClearAll(Math3D::Color, float, uint8_t) {
    return false;
}

int RenderDevice::AddWindowSized(RenderWindow* window, int width, int height) {
    const int index = AddWindow(window);
    ResizeWindow(window, width, height);
    return index;
}

int RenderDevice::AddWindow(RenderWindow* window) {
    return attachedWindows.Add(window);
}

bool RenderDevice::RemoveWindow(RenderWindow* window) {
    const int index = attachedWindows.IndexOf(window);
    if (index < 0)
        return false;
    attachedWindows.RemoveAt(index);
    return true;
}

bool RenderDevice::ResizeWindow(RenderWindow*, int, int) {
    return false;
}

RenderWindow* RenderDevice::GetCurrentWindow() {
    if (currentWindow < 0 || currentWindow >= attachedWindows.count)
        return nullptr;
    return attachedWindows[currentWindow];
}

void RenderDevice::SetViewport(RenderWindow*, const ViewportRect& rect) {
    viewport = rect;
}

void RenderDevice::ReleaseDevice(bool) {}

void RenderDevice::Shutdown() {}

void RenderDevice::PresentWindow(RenderWindow*) {}

bool RenderDevice::CreateDevice() {
    return false;
}

bool RenderDevice::BeginScene() {
    return false;
}

bool RenderDevice::EndScene() {
    return false;
}

}  // namespace Renderer
}  // namespace Tovra
