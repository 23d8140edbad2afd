#pragma once
// Process-wide: components offer their editing features only while it is on.
// On in the initial data; the program's tool centre switches it off, and every
// World copies it when it is built.
namespace Tovra {

extern bool EditorMode;

}  // namespace Tovra
