/*
 * Opens a device through its plug-in library and forwards message calls to it. Open remaps the id,
 * finds the device, loads the library, looks up its entry points and asks it for a handle; the
 * later calls pass that handle back. CanForward stands before the forwarded calls and leaves the
 * reason for a refusal in errorText. A client has to be opened before messages can pass, and after
 * CloseDevice they are refused again.
 */
#include "Device/Client/VRDIClient.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Device/Database/VRDeviceLookup.h"
#include "Device/Remap/RemapDataManager.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Client {

namespace {

// The current directory is remembered in a buffer of this many characters.
constexpr size_t kCurrentFolderSize = 2048;

}  // namespace

VRDIClient::VRDIClient() : binding(new VRDIPluginBinding) {
    errorText[0] = 0;
}

VRDIClient::~VRDIClient() {
    // Has to come before the delete, since closing uses the handle and entry point in the binding.
    CloseDevice();
    delete binding;
}

bool VRDIClient::IsClient() const {
    return true;
}

void VRDIClient::SetErrorText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 255 characters and still terminated. errorText itself must not be
    // among the arguments, as source and target would overlap.
    std::vsnprintf(errorText, sizeof(errorText), format, args);
    va_end(args);
}

bool VRDIClient::CanForward(bool hasEntryPoint, bool needsOpenDevice) {
    // The library is checked first because CloseDevice clears only module: the entry point fields
    // stay set, and the handle too when the plug-in refuses to close.
    if (!binding->module) {
        SetErrorText("Device plugin for Device %s is not loaded", binding->effectiveId.GetText());
        return false;
    }
    if (needsOpenDevice && binding->handle == 0) {
        SetErrorText("Device %s was not opened", binding->effectiveId.GetText());
        return false;
    }
    if (!hasEntryPoint) {
        SetErrorText("Invalid plugin DLL");
        return false;
    }
    return true;
}

bool VRDIClient::LoadPlugin(const String& folder) {
    // The plug-in and the libraries it depends on are loaded with its own folder current.
    char previous[kCurrentFolderSize];
    // If the current folder cannot be remembered, it is not changed either, as there would be no
    // way back. The load is still tried with the full path. The current folder belongs to the
    // whole process, so other threads see the switch too.
    const bool remembered = getcwd(previous, sizeof(previous)) != nullptr;
    if (remembered && chdir(folder.GetText()) != 0)
        Debugger::Log("Device folder %s cannot be entered", folder.GetText());
    std::string path(folder.GetText());
    path += "/";
    path += binding->pluginName.GetText();
    binding->module = Platform::LoadLibraryFile(path.c_str());
    if (remembered && chdir(previous) != 0)
        Debugger::Log("Folder %s cannot be entered again", previous);
    if (binding->module)
        Debugger::Log("Device %s uses the plug-in %s", binding->effectiveId.GetText(), path.c_str());
    return binding->module != nullptr;
}

// VRDIClientLoader passes false for logFailure and calls LogOpenFailure itself, so that a repeated
// failure is logged once.
bool VRDIClient::OpenDevice(const String& deviceId, bool logFailure) {
    if (Open(deviceId))
        return true;
    if (logFailure)
        LogOpenFailure();
    return false;
}

void VRDIClient::LogOpenFailure() const {
    // Otherwise the device's values would just never change, with nothing to say why.
    Debugger::LogFiltered(Debugger::LogResourceLoadError, "Device %s cannot be opened: %s",
                          binding->effectiveId.GetText(), errorText);
}

bool VRDIClient::Open(const String& deviceId) {
    // Both ids are stored before anything can fail, because the error texts and LogOpenFailure
    // name the device by effectiveId.
    binding->requestedId = deviceId;
    binding->effectiveId = Remap::RemapDataManager::Instance().Remap(deviceId);
    if (binding->effectiveId != binding->requestedId)
        Debugger::Log("Device %s is remapped into %s", binding->requestedId.GetText(),
                      binding->effectiveId.GetText());

    const Device::VRDeviceInfo* device =
        Device::VRDeviceLookup::Instance().FindDevice(binding->effectiveId.GetText());
    if (!device) {
        errorState = NotFound;
        SetErrorText("Device plugin for Device %s not found", binding->effectiveId.GetText());
        return false;
    }
    // Set before LoadPlugin, which builds the library path from it.
    binding->pluginName = device->plugindll;
    if (!LoadPlugin(device->folder)) {
        errorState = NotFound;
        SetErrorText("Device plugin %s for Device %s is not loaded", binding->pluginName.GetText(),
                     binding->effectiveId.GetText());
        return false;
    }
// Turns each entry of the export list into a symbol lookup: exportName is both the text searched
// for in the library and the stem of the function type, so it must match the exported name
// exactly.
#define VRDI_FIND_ENTRY(exportName, field, result, parameters) \
    binding->field =                                           \
        reinterpret_cast<exportName##Function>(Platform::FindSymbol(binding->module, #exportName));
    VRDI_EXPORT_LIST(VRDI_FIND_ENTRY)
#undef VRDI_FIND_ENTRY
    if (!binding->openDevice) {
        errorState = NotFound;
        SetErrorText("Invalid plugin DLL");
        return false;
    }
    // Only openDevice is required at this point; other missing entry points are reported when a
    // call needs them.
    const VRDIHandle handle = binding->openDevice(binding->effectiveId.GetText());
    if (handle != 0 && handle != -1) {
        binding->handle = handle;
        return true;
    }
    errorState = handle == 0 ? OpenedZero : OpenedMinusOne;
    // -1 is a failure like 0: keeping it would let every later call reach the plug-in with it.
    binding->handle = 0;
    // The plug-in writes into a local buffer, so a half-written text from a failed call never
    // reaches errorText. The last byte is forced to 0 in case the plug-in fills all 256. Without
    // an answer errorText is emptied, so that no older message is taken for this failure.
    char pluginText[kErrorTextSize] = {0};
    if (binding->getLastError && binding->getLastError(pluginText, kErrorTextSize)) {
        pluginText[kErrorTextSize - 1] = 0;
        std::memcpy(errorText, pluginText, sizeof(errorText));
    } else {
        errorText[0] = 0;
    }
    return false;
}

// True only when the plug-in confirms the close. A second call answers false with the "not loaded"
// text.
bool VRDIClient::CloseDevice() {
    bool closed = false;
    if (CanForward(binding->closeDevice != nullptr, true)) {
        closed = binding->closeDevice(binding->handle);
        if (closed)
            binding->handle = 0;
    }
    binding->module = nullptr;
    return closed;
}

// A false result has two sources: the guard, which sets errorText, or the plug-in, which leaves
// errorText as it was and may explain itself through GetLastError.
bool VRDIClient::SendMessage(Message::VRMessage* message) {
    return CanForward(binding->sendMessage != nullptr, true) &&
           binding->sendMessage(binding->handle, message);
}

bool VRDIClient::SendRecvMessage(Message::VRMessage* request, Message::VRMessage* reply) {
    return CanForward(binding->sendRecvMessage != nullptr, true) &&
           binding->sendRecvMessage(binding->handle, request, reply);
}

bool VRDIClient::PeekMessage(Message::VRMessage* message) {
    return CanForward(binding->peekMessage != nullptr, true) &&
           binding->peekMessage(binding->handle, message);
}

bool VRDIClient::PollMessage() {
    return CanForward(binding->pollMessage != nullptr, true) && binding->pollMessage(binding->handle);
}

bool VRDIClient::GetLastError(char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    if (!CanForward(binding->getLastError != nullptr, false))
        return false;
    const bool answered = binding->getLastError(buffer, size);
    // Terminated even when the plug-in answers false or fills the whole buffer. If the guard
    // refuses, the buffer is not touched.
    buffer[size - 1] = 0;
    return answered;
}

}  // namespace Client
}  // namespace Tovra
