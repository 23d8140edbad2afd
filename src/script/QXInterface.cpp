/*
 * Connects a loaded script library to the engine by writing engine function addresses into pointer
 * variables the library exports. Maps must be in the map set before BindLibrary runs it; each name
 * they pass to MapVariable is then looked up in the library recorded there.
 */
#include "script/QXInterface.h"

#include "foundation/CallbackSet.h"
#include "foundation/Debugger.h"
#include "platform/dylib/DynamicLibrary.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

namespace {

void* currentLibrary = nullptr;

}  // namespace

DataCollection::CallbackSet& MapSet() {
    // Built on first call, so registrations made during static initialisation find it ready.
    static DataCollection::CallbackSet set;
    return set;
}

DataCollection::CallbackSet& GeneratorSet() {
    static DataCollection::CallbackSet set;
    return set;
}

void* CurrentLibrary() {
    return currentLibrary;
}

void BindLibrary(void* module) {
    // Stored before Invoke because the maps take no argument and MapVariable reads the library
    // from here.
    currentLibrary = module;
    MapSet().Invoke();
}

bool MapVariable(const char* name, void (*function)()) {
    // The symbol found is the address of a pointer variable, not of a function, hence the extra
    // indirection when storing.
    void* variable = Platform::FindSymbol(currentLibrary, name);
    if (variable == nullptr) {
        Debugger::Log("QX_INTERFACE_MAP_VAR Failed func=%s", name);
        return false;
    }
    *static_cast<void (**)()>(variable) = function;
    return true;
}

void RegisterCoreEntries() {
    // Being function statics, the entries are constructed on the first call only, and later calls
    // add nothing.
    static DataCollection::CallbackSetDefine generator(
        GeneratorSet(), &RunGenerator<&GenerateComponentArchivablePropertyInstance>);
    static DataCollection::CallbackSetDefine archivable(MapSet(), &MapComponentArchivable);
    static DataCollection::CallbackSetDefine componentBase(MapSet(), &MapComponentBase);
    static DataCollection::CallbackSetDefine container(MapSet(), &MapContainer);
    static DataCollection::CallbackSetDefine containerComponent(MapSet(), &MapContainerComponent);
}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
