#pragma once
// Set at start-up from the command-line option HMD, before the render context
// is created: the context then prefers the head-mounted-display device.
namespace Tovra {
extern bool HMDModeFlag;
}
