#pragma once
// Stand-in resource kinds for the pool and handle tests. The pools never look
// inside a resource, so a counted object stands in for any kind behind its
// pointer type; the loaders count their calls and fail for names holding "bad".
#include <string>

#include "ResourceTestSupport.h"

namespace ResourceTest {

template <class T>
struct FakeKind {
    static int loads;
    static T* Make(const std::string& key) {
        ++loads;
        if (key.find("bad") != std::string::npos)
            return nullptr;
        return reinterpret_cast<T*>(new CountedResource(key));
    }
    static void Destroy(T* resource) { delete reinterpret_cast<CountedResource*>(resource); }
    static const CountedResource* Of(const T* resource) {
        return reinterpret_cast<const CountedResource*>(resource);
    }
};
template <class T>
int FakeKind<T>::loads = 0;

}  // namespace ResourceTest
