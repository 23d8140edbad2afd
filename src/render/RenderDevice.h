#pragma once
// The face of the GPU device that the rest of the engine talks to: clears of
// the bound targets, the render windows that own swap chains, the viewport,
// presentation, and the device's own creation and shutdown. Every operation
// of this base answers false, null or nothing, so callers may probe a device.
#include <cstdint>

#include "Component/ComponentArchivable.h"
#include "foundation/Color.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Renderer {

class RenderWindow;

struct ViewportRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class RenderDevice : public Component::ComponentArchivable {
public:
    RenderDevice();
    ~RenderDevice() override;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Every device reports itself under this one class name.
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    virtual bool ClearDepth(float depth);
    virtual bool ClearStencil(uint8_t stencil);
    virtual bool ClearColor(Math3D::Color color);
    virtual bool ClearDepthStencil(float depth, uint8_t stencil);
    virtual bool ClearAll(Math3D::Color color, float depth, uint8_t stencil);

    // AddWindow, then ResizeWindow with the size; the index from AddWindow.
    virtual int AddWindowSized(RenderWindow* window, int width, int height);
    // Inserts the window at its address-ordered place; returns that position.
    virtual int AddWindow(RenderWindow* window);
    // False when the window was not attached.
    virtual bool RemoveWindow(RenderWindow* window);
    virtual bool ResizeWindow(RenderWindow* window, int width, int height);
    virtual RenderWindow* GetCurrentWindow();
    virtual void SetViewport(RenderWindow* window, const ViewportRect& rect);
    virtual void ReleaseDevice(bool forgetSettings);
    virtual void Shutdown();
    virtual void PresentWindow(RenderWindow* window);
    virtual bool CreateDevice();
    virtual bool BeginScene();
    virtual bool EndScene();

    bool IsAttached(RenderWindow* window) const { return attachedWindows.IndexOf(window) >= 0; }

    bool created = false;
    int32_t currentWindow = -1;
    DataCollection::PointerSortedArray<RenderWindow*> attachedWindows;
    ViewportRect viewport;
    // Fixed render features; the shared resources and shader remapping read them.
    uint8_t EnablePerPixelLight = 1;
    uint8_t EnableShadowMap = 1;
    uint8_t EnableShadowVolume = 1;
    uint8_t EnableSkinShader = 1;
    uint8_t ForceSkinShader = 0;
};

}  // namespace Renderer
}  // namespace Tovra
