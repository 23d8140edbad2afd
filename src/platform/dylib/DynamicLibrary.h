#pragma once
// Loading of shared libraries by name, shaped like the calls the engine makes on Windows: a name
// ending ".dll" loads the ".so" of the same name when that file exists, else the name as given.
namespace Tovra {
namespace Platform {

typedef void* ModuleHandle;

// Null when the library cannot be loaded; the loader's reason goes to the log.
ModuleHandle LoadLibraryFile(const char* path);
// The address of an exported function or variable, null when the module does not export it.
void* FindSymbol(ModuleHandle module, const char* name);
void FreeLibraryModule(ModuleHandle module);
// How many libraries were freed so far: a cache keyed by addresses inside libraries (type
// descriptions, say) is stale once it changes.
unsigned long FreedLibraryCount();

}  // namespace Platform
}  // namespace Tovra
