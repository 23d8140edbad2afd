#pragma once
// Makes the pool of device clients create a client per device id and open it once.
namespace Tovra {
namespace Client {
namespace VRDIClientLoader {

// A loader installed already (a test's stand-in) stays.
void Install();

}  // namespace VRDIClientLoader
}  // namespace Client
}  // namespace Tovra
