# The simulated headset runtime: sessions, eye texture chains and the mirror
# texture as real textures of the GPU layer, scripted tracking and input.
vl_library(platform_hmd platform/hmd DEPS foundation platform_gpu)
