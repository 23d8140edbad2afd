/*
 * Gives a window one offscreen texture to draw into and copies it to the window on Present. The
 * factory checks the request, constructs the chain and has MakeBackBuffer create the texture;
 * ResizeBuffers goes through the same step again. Present borrows the window from the graphics
 * host between BeginPresent and EndPresent, and without a host it just counts the frame. The
 * stored description is updated along the way, so GetDesc reports the resolved size.
 */
#include "platform/gpu/SwapChain.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/GraphicsHost.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"

namespace Tovra {
namespace Gpu {

namespace {

// Fills in each zero dimension on its own. A request of 800x0 becomes 800x768 in a 1024x768 window
// and 800x480 without a host. A client size of zero becomes 1, so the texture is never empty.
void ResolveSize(const SwapChainDesc& desc, uint32_t* width, uint32_t* height) {
    *width = desc.bufferDesc.width;
    *height = desc.bufferDesc.height;
    if (*width != 0 && *height != 0) {
        return;
    }
    uint32_t w = 640, h = 480;
    GraphicsHost* host = GetGraphicsHost();
    if (host) {
        host->ClientSize(desc.outputWindow, &w, &h);
    }
    *width = *width ? *width : (w ? w : 1);
    *height = *height ? *height : (h ? h : 1);
}

}  // namespace

SwapChain::SwapChain(Device* device, const SwapChainDesc& desc)
    : DeviceChild(device, "SwapChain"), desc_(desc) {
    fullscreen_ = !desc.windowed;
}

SwapChain::~SwapChain() {
    SafeRelease(backBuffer_);
    // Zero unless a frame was blitted, so a headless chain needs no GL context here.
    if (readFramebuffer_) {
        GlRuntime::EnsureCurrent();
        glDeleteFramebuffers(1, &readFramebuffer_);
    }
}

// Must be called with no back buffer held: the new texture is written straight into the field, and
// an old reference there would be lost.
Result SwapChain::MakeBackBuffer() {
    uint32_t width = 0, height = 0;
    ResolveSize(desc_, &width, &height);
    desc_.bufferDesc.width = width;
    desc_.bufferDesc.height = height;
    Texture2DDesc texture;
    texture.width = width;
    texture.height = height;
    // Back buffers are plain 8-bit RGBA (not sRGB) whatever the request names.
    const Format requested = desc_.bufferDesc.format;
    // Just the texture's format changes; desc_ keeps the requested one for GetDesc.
    // R16G16B16A16Float and R10G10B10A2Unorm pass through unchanged.
    texture.format = (requested == Format::R8G8B8A8UnormSrgb || requested == Format::B8G8R8A8UnormSrgb ||
                      requested == Format::B8G8R8A8Unorm)
                         ? Format::R8G8B8A8Unorm
                         : requested;
    texture.sampleDesc = desc_.sampleDesc;
    texture.bindFlags = Bind::RenderTarget | Bind::ShaderResource;
    return GetDeviceBorrowed()->CreateTexture2D(&texture, nullptr, &backBuffer_);
}

Result SwapChain::GetBuffer(uint32_t index, Texture2D** buffer) {
    if (index != 0 || !buffer || !backBuffer_) {
        return Results::InvalidArg;
    }
    // Until the caller releases this reference, ResizeBuffers answers InvalidCall.
    backBuffer_->AddRef();
    *buffer = backBuffer_;
    return Results::Ok;
}

Result SwapChain::Present(uint32_t /*syncInterval*/, uint32_t flags) {
    Result injected = Results::Ok;
    // Comes before the flag test, so a Test call also uses up an injected result. Such a call is
    // not counted as a frame.
    if (TakeInjectedPresentResult(&injected)) {
        return injected;
    }
    if (flags & PresentFlag::Test) {
        return Results::Ok;
    }
    // Counted before the host is asked, so frames kept offscreen count as well.
    ++presents_;
    GraphicsHost* host = GetGraphicsHost();
    if (!host || !backBuffer_ || !host->BeginPresent(desc_.outputWindow)) {
        return Results::Ok;
    }
    if (!readFramebuffer_) {
        glCreateFramebuffers(1, &readFramebuffer_);
    }
    // Attached anew on every call, because ResizeBuffers may have replaced the texture since the
    // last one.
    glNamedFramebufferTexture(readFramebuffer_, GL_COLOR_ATTACHMENT0, backBuffer_->GlName(), 0);
    glNamedFramebufferReadBuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    const GLint w = static_cast<GLint>(backBuffer_->Width());
    const GLint h = static_cast<GLint>(backBuffer_->Height());
    // The buffer's own size stands if the host writes nothing. A 1280x720 buffer in a 1920x1080
    // window is stretched, with the destination's y running from 1080 down to 0.
    uint32_t windowWidth = w, windowHeight = h;
    host->ClientSize(desc_.outputWindow, &windowWidth, &windowHeight);
    // The scissor test also clips blits, so a rectangle left over from drawing would cut the
    // frame.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Texel row 0 is the top of the image; a window's framebuffer starts at the bottom.
    glBlitNamedFramebuffer(readFramebuffer_, 0, 0, 0, w, h, 0, static_cast<GLint>(windowHeight),
                           static_cast<GLint>(windowWidth), 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    host->EndPresent(desc_.outputWindow);
    // The blit touched masks and the read binding behind the device context's back.
    GlRuntime::StateOwner() = nullptr;
    return Results::Ok;
}

Result SwapChain::ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, Format format,
                                uint32_t flags) {
    // The chain's own reference is the one allowed. The check precedes every change, so a refused
    // call leaves the description and buffer as they were.
    if (backBuffer_ && backBuffer_->RefCount() > 1) {
        return Results::InvalidCall;
    }
    if (bufferCount != 0) {
        desc_.bufferCount = bufferCount;
    }
    if (format != Format::Unknown) {
        desc_.bufferDesc.format = format;
    }
    // Zeros are stored as they are; MakeBackBuffer then replaces them with the window's client
    // size.
    desc_.bufferDesc.width = width;
    desc_.bufferDesc.height = height;
    desc_.flags = flags;
    SafeRelease(backBuffer_);
    return MakeBackBuffer();
}

Result SwapChain::ResizeTarget(const ModeDesc* mode) {
    if (!mode) {
        return Results::InvalidArg;
    }
    // The window itself belongs to the window system; the target takes the size at the next resize.
    return Results::Ok;
}

Result SwapChain::GetDesc(SwapChainDesc* desc) const {
    if (!desc) {
        return Results::InvalidArg;
    }
    *desc = desc_;
    // The copied flag dates from creation, while SetFullscreenState changes fullscreen_ alone.
    desc->windowed = !fullscreen_;
    return Results::Ok;
}

// Just records the flag for the getters; no display mode changes and the output is ignored.
Result SwapChain::SetFullscreenState(bool fullscreen, Output* /*target*/) {
    fullscreen_ = fullscreen;
    return Results::Ok;
}

Result SwapChain::GetFullscreenState(bool* fullscreen, Output** target) const {
    if (fullscreen) {
        *fullscreen = fullscreen_;
    }
    if (target) {
        *target = nullptr;
    }
    return Results::Ok;
}

// Writes *swapChain on success alone; the caller then owns the creation reference.
Result Factory::CreateSwapChain(Device* device, const SwapChainDesc* desc, SwapChain** swapChain) {
    if (!device || !desc || !swapChain || desc->bufferCount == 0 || !desc->outputWindow) {
        return Results::InvalidCall;
    }
    if (TestSwitches::IsFailing(TestSwitches::Failure::SwapChain)) {
        return Results::Fail;
    }
    const Format f = desc->bufferDesc.format;
    if (f != Format::R8G8B8A8Unorm && f != Format::R8G8B8A8UnormSrgb && f != Format::R16G16B16A16Float &&
        f != Format::R10G10B10A2Unorm && f != Format::B8G8R8A8Unorm && f != Format::B8G8R8A8UnormSrgb) {
        return Results::InvalidArg;
    }
    SwapChain* made = new SwapChain(device, *desc);
    Result result = made->MakeBackBuffer();
    if (Failed(result)) {
        // The destructor is private, so a half-made chain goes by dropping its creation reference.
        made->Release();
        return result;
    }
    *swapChain = made;
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
