/*
 * Copies one texture into a rectangle of another through two temporary framebuffers, one to read
 * from and one to draw to. Both textures and the GL context are checked before any GL object is
 * made. State that would alter the copy is switched off around it, and the device context's claim
 * on the GL state is then dropped.
 */
#include "platform/gpu/TextureBlit.h"

#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"

namespace Tovra {
namespace Gpu {

namespace {
bool Blittable(Texture2D* texture) {
    return texture && texture->GetUsage() != Usage::Staging && texture->SampleCount() == 1 &&
           texture->GlName() != 0;
}
}  // namespace

Result BlitTexture(Texture2D* destination, const Rect& destinationRect, Texture2D* source) {
    // A texture cannot be copied onto itself, as GL leaves overlapping reads and writes undefined.
    if (!Blittable(destination) || !Blittable(source) || destination == source) {
        return Results::InvalidArg;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    GLuint framebuffers[2] = {0, 0};
    glCreateFramebuffers(2, framebuffers);
    // Level 0 is attached on both sides, so the destination's other mip levels keep their old
    // contents.
    glNamedFramebufferTexture(framebuffers[0], GL_COLOR_ATTACHMENT0, source->GlName(), 0);
    glNamedFramebufferReadBuffer(framebuffers[0], GL_COLOR_ATTACHMENT0);
    glNamedFramebufferTexture(framebuffers[1], GL_COLOR_ATTACHMENT0, destination->GlName(), 0);
    glNamedFramebufferDrawBuffer(framebuffers[1], GL_COLOR_ATTACHMENT0);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    // While enabled, this would make the blit convert to and from sRGB formats.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Both images keep row 0 at the top, so the copy needs no flip.
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], 0, 0, static_cast<GLint>(source->Width()),
                           static_cast<GLint>(source->Height()), destinationRect.left, destinationRect.top,
                           destinationRect.right, destinationRect.bottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (srgb) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    }
    // Deleting the framebuffers just detaches the textures, which stay with their owners.
    glDeleteFramebuffers(2, framebuffers);
    // The copy changed masks and bindings behind the device context's back.
    GlRuntime::StateOwner() = nullptr;
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
