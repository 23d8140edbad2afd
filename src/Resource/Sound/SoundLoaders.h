#pragma once
// Plugs sound files into the context's sound pool.
namespace Tovra {
namespace Resource {

class SoundLoaders {
public:
    // A loader already installed (tests with stand-in kinds) stays.
    static void Install();
};

}  // namespace Resource
}  // namespace Tovra
