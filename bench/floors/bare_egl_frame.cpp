// The floor of app_startup_bench: the least a program does to put one frame on the
// screen through the same driver. It opens the EGL display the engine opens (Mesa's
// surfaceless platform, else the default one), makes an OpenGL 4.5 core context with a
// window-sized surface, clears it, presents it and reads one pixel back. Exit status 0
// when the pixel holds the clear colour.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr EGLint kWidth = 1280;
constexpr EGLint kHeight = 716;

using ClearColorProc = void (*)(float, float, float, float);
using ClearProc = void (*)(unsigned);
using ReadPixelsProc = void (*)(int, int, int, int, unsigned, unsigned, void*);

// Prints the step that failed with EGL's last error and returns 1, so main can return the call
// directly. eglGetError reports on the latest EGL call of this thread and resets the code, so for
// a failure that EGL itself did not raise, such as a wrong pixel, the number says nothing about
// the cause.
int Fail(const char* what) {
    std::fprintf(stderr, "bare_egl_frame: %s (EGL error 0x%x)\n", what, static_cast<unsigned>(eglGetError()));
    return 1;
}

}  // namespace

int main() {
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Reached both when the extension's entry point is absent and when the surfaceless platform
    // yields no display.
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        return Fail("no EGL display");
    // EGL creates OpenGL ES contexts until told otherwise, so this has to come before
    // eglCreateContext for the 4.5 core attributes to mean desktop OpenGL.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail("no OpenGL API");
    // Name and value pairs closed by EGL_NONE. The sizes are minimums, and the pbuffer bit is
    // needed because the surface below is off-screen.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return Fail("no config");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return Fail("no surface");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        4,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
        return Fail("no context");
    // The GL functions are fetched at run time and called only once the context is current, since
    // they act on the thread's current context.
    auto clearColor = reinterpret_cast<ClearColorProc>(eglGetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearProc>(eglGetProcAddress("glClear"));
    auto readPixels = reinterpret_cast<ReadPixelsProc>(eglGetProcAddress("glReadPixels"));
    if (!clearColor || !clear || !readPixels)
        return Fail("no GL entry points");
    constexpr unsigned kColorBufferBit = 0x4000, kDepthBufferBit = 0x100, kRgba = 0x1908,
                       kUnsignedByte = 0x1401;
    clearColor(0.25f, 0.5f, 1.0f, 1.0f);
    clear(kColorBufferBit | kDepthBufferBit);
    // Swapping a pbuffer leaves its contents alone, so the read below still finds the cleared
    // pixel; a window's back buffer would be undefined after a swap.
    eglSwapBuffers(display, surface);
    unsigned char pixel[4] = {};
    readPixels(kWidth / 2, kHeight / 2, 1, 1, kRgba, kUnsignedByte, pixel);
    // Red 0.25 becomes about 64 of 255, inside the open range 50 to 80 that allows for rounding;
    // blue 1.0 must be exactly 255. The array starts at zero, so a read that writes nothing fails
    // the test.
    const bool cleared = pixel[0] > 50 && pixel[0] < 80 && pixel[2] == 255;
    // A context or surface that is still current is only marked for destruction, so both are
    // released from the thread first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);
    return cleared ? 0 : Fail("the frame does not hold the clear colour");
}
