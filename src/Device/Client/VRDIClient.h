#pragma once
// Connects one device id to the plug-in library that serves it: the id is remapped, looked up in
// the device database, its plug-in loaded from the folder of its description file and asked to
// open the device. Every failure is a false result and a text in errorText.
#include <cstdint>

#include "Device/Client/VRDIPluginBinding.h"

namespace Tovra {
namespace Client {

class VRDIClient {
public:
    static constexpr int kErrorTextSize = 256;
    enum ErrorState : int32_t { NoError = 0, NotFound = 1, OpenedZero = 2, OpenedMinusOne = 4 };

    VRDIClient();
    // Closes the device and deletes the binding.
    virtual ~VRDIClient();
    virtual bool IsClient() const;

    // A failure also logs errorText once (LogOpenFailure), as a resource load error, unless
    // logFailure is false.
    bool OpenDevice(const String& deviceId, bool logFailure = true);
    void LogOpenFailure() const;
    // Forgets the library whatever the result, so that later calls report "not loaded".
    bool CloseDevice();
    bool SendMessage(Message::VRMessage* message);
    bool SendRecvMessage(Message::VRMessage* request, Message::VRMessage* reply);
    bool PeekMessage(Message::VRMessage* message);
    bool PollMessage();
    // The plug-in's own error text; needs a loaded library but no open device.
    bool GetLastError(char* buffer, int32_t size);

    const char* GetErrorText() const { return errorText; }
    int32_t GetErrorState() const { return errorState; }
    const VRDIPluginBinding& GetBinding() const { return *binding; }

private:
    // The guard of the forwarding calls: a loaded library, an open device and the entry point.
    bool CanForward(bool hasEntryPoint, bool needsOpenDevice);
    void SetErrorText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool LoadPlugin(const String& folder);
    bool Open(const String& deviceId);

    char errorText[kErrorTextSize];
    int32_t errorState = NoError;
    VRDIPluginBinding* binding;
};

}  // namespace Client
}  // namespace Tovra
