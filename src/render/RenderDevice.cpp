/*
 * Keeps a device's records without touching a GPU: windows are attached, found and removed and the
 * last viewport is stored, while clears, resizing, creation and scene calls answer false. A
 * derived device overrides what it supports and can still use the window list kept here.
 */
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

RenderDevice::RenderDevice() {
    attachedWindows.growFactor = 1.5f;
}

RenderDevice::~RenderDevice() {}

bool RenderDevice::IsKindOf(BasicType::InternString className) const {
    return className == BasicType::InternString("RenderDevice") || ComponentArchivable::IsKindOf(className);
}

BasicType::InternString RenderDevice::GetClassName() const {
    return BasicType::InternString("RenderDevice");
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

// Both calls are virtual, so a derived device's versions run. The index is returned whether or not
// the resize succeeds.
int RenderDevice::AddWindowSized(RenderWindow* window, int width, int height) {
    const int index = AddWindow(window);
    ResizeWindow(window, width, height);
    return index;
}

// The index holds only until the list changes, since a window inserted or removed before it shifts
// it.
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
    // Covers the initial -1 and an index left past the end after a removal.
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
