/*
 * Provides the GL context that the rest of the layer draws with, either from an installed host or
 * from a headless EGL context made on first need. EnsureCurrent picks the source, makes its
 * context current and then applies the fixed GL state if g_prepared says that is still due.
 * SetGraphicsHost changes the source, so it resets both that flag and the state owner, and the
 * next EnsureCurrent prepares the new context.
 */
#include "platform/gpu/GlRuntime.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "foundation/Debugger.h"
#include "platform/gpu/GraphicsHost.h"

namespace Tovra {
namespace Gpu {

namespace {

GraphicsHost* g_host = nullptr;

struct HeadlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Set as soon as Create starts, so a failed attempt is not repeated on later calls of
    // EnsureCurrent.
    bool tried = false;

    bool Create() {
        tried = true;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        // Reached with no display when the extension entry point is absent or finds no surfaceless
        // platform; the default display is the second choice.
        if (display == EGL_NO_DISPLAY) {
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            return false;
        }
        // EGL creates contexts for the API bound to the thread, which is OpenGL ES unless changed,
        // so this must come before eglCreateContext.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            return false;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            4,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            5,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        // When no config matches, count stays 0 and the context is requested without one.
        context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                   contextAttributes);
        if (context == EGL_NO_CONTEXT) {
            return false;
        }
        return MakeCurrent();
    }

    bool MakeCurrent() {
        // Bound without any surface, so there is no default framebuffer to draw into; rendering
        // needs framebuffer objects.
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }
};

HeadlessContext& Headless() {
    static HeadlessContext headless;
    return headless;
}

bool g_prepared = false;

// State every context of the layer keeps for its whole life: the original's
// depth range and upper-left origin, seamless cube sampling.
void PrepareContext() {
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Rows are tightly packed in both directions. With GL's default alignment of 4, a row of 3
    // one-byte texels would be taken as 4 bytes instead of 3.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    g_prepared = true;
}

}  // namespace

void SetGraphicsHost(GraphicsHost* host) {
    g_host = host;
    g_prepared = false;
    // Another context: no device context may trust the GL state it set before.
    GlRuntime::StateOwner() = nullptr;
}

GraphicsHost* GetGraphicsHost() {
    return g_host;
}

namespace GlRuntime {

bool EnsureCurrent() {
    bool current = false;
    if (g_host) {
        current = g_host->MakeCurrent();
    } else {
        HeadlessContext& headless = Headless();
        if (headless.context != EGL_NO_CONTEXT) {
            // Asking which context is current first avoids a needless eglMakeCurrent when nothing
            // has changed.
            current = eglGetCurrentContext() == headless.context || headless.MakeCurrent();
        } else if (!headless.tried) {
            current = headless.Create();
            if (!current) {
                Debugger::Debugger::Instance()->Log("GPU: no OpenGL 4.5 core context from EGL (error 0x%x)",
                                                    static_cast<unsigned>(eglGetError()));
            }
        }
    }
    if (current && !g_prepared) {
        PrepareContext();
    }
    return current;
}

// Returns a reference so that callers can both compare the owner and replace it.
DeviceContext*& StateOwner() {
    static DeviceContext* owner = nullptr;
    return owner;
}

}  // namespace GlRuntime
}  // namespace Gpu
}  // namespace Tovra
