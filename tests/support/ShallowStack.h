#pragma once
// Runs a piece of a test on a thread with a small stack: a walk that takes a call a level overflows it
// on a deep tree (ending the test program) in every build, where the main thread's eight megabytes
// might still hold it.
#include <pthread.h>

#include <functional>

namespace TestSupport {

constexpr size_t kShallowStackBytes = 512 * 1024;

// False when no such thread could be made.
inline bool RunOnShallowStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setstacksize(&attributes, kShallowStackBytes);
    pthread_t thread;
    const bool made = pthread_create(
                          &thread, &attributes,
                          [](void* context) -> void* {
                              (*static_cast<const std::function<void()>*>(context))();
                              return nullptr;
                          },
                          const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (made) {
        pthread_join(thread, nullptr);
    }
    return made;
}

}  // namespace TestSupport
