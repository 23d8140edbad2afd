#pragma once
// The little-endian byte stream every engine file is written in. No magic, no
// header: each object writes its version number, then its fields.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/String.h"

namespace Tovra {
namespace BasicType {
class WideString;
class InternString;
}  // namespace BasicType
namespace FileIO {

class FileBase;
class Path;
struct HeldOwnPaths;

// A text read for a look-up (class, group and value names): short texts stay in the buffer, so that
// reading one allocates nothing.
class ArchiveName {
public:
    static constexpr int kShortLength = 255;

    const char* GetText() const { return text; }

private:
    friend class Archive;
    char buffer[kShortLength + 1];
    BasicType::String longText;
    const char* text = "";
};

// What one load keeps beside its archive while it reads (the ids it gave the objects it loaded);
// it ends with the archive.
class ArchiveLoadState {
public:
    virtual ~ArchiveLoadState() = default;
};

class Archive {
public:
    explicit Archive(FileBase* file);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive();
    virtual void Close();
    virtual int32_t Read(void* buffer, int32_t count);
    virtual void Write(const void* data, int32_t count);

    // False, with the message kept in the error text, when the stored version
    // is newer than the reader's.
    bool CheckVersion(int stored, int current, int line, const char* sourceFile);

    // Texts: int32 length, the bytes, one zero byte (wide: 2-byte units).
    // Lengths that are negative or larger than the rest of the file fail.
    bool ReadString(BasicType::String& out);
    bool ReadWideString(BasicType::WideString& out);
    bool ReadInternString(BasicType::InternString& out);
    bool ReadName(ArchiveName& out);
    bool ReadStdString(std::string& out);
    bool ReadLine(BasicType::String& out);

    void WriteString(const BasicType::String& text);
    void WriteText(const char* text);
    void WriteWideString(const BasicType::WideString& text);
    void WriteInternString(const BasicType::InternString& name);
    void WriteStdString(const std::string& text);

    bool ReadBool(bool& value);
    bool ReadInt8(int8_t& value);
    bool ReadUInt8(uint8_t& value);
    bool ReadInt16(int16_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadInt64(int64_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    // count floats in a row (vectors, colours, matrices).
    bool ReadFloats(float* values, int count);

    void WriteBool(bool value);
    void WriteInt8(int8_t value);
    void WriteUInt8(uint8_t value);
    void WriteInt16(int16_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt64(int64_t value);
    void WriteUInt64(uint64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteFloats(const float* values, int count);

    // Bytes still to read: the file is measured once, then the archive counts
    // down what it reads (so only this archive may move the file meanwhile).
    int64_t GetBytesLeft();

    Path GetPath() const;
    // The file's path and folder, made once per archive and shared by every object it loads or saves.
    // Not held for the caller: HoldOwnPaths to keep them.
    HeldOwnPaths* GetOwnPaths();
    FileBase* GetFile() const { return file; }
    const BasicType::String& GetErrorText() const { return errorText; }
    int64_t GetByteCount() const { return byteCount; }
    int64_t GetIdOffset() const { return idOffset; }
    void SetIdOffset(int64_t offset) { idOffset = offset; }
    ArchiveLoadState* GetLoadState() const { return loadState.get(); }
    void SetLoadState(std::unique_ptr<ArchiveLoadState> state) { loadState = std::move(state); }

private:
    bool ReadExact(void* buffer, int32_t count);
    // The text after its length prefix n (0 <= n < 0x7FFFFFFF).
    bool ReadString(BasicType::String& out, int32_t n);
    // Bytes left in the file, measured once and then counted down.
    int64_t Remaining();

    BasicType::String errorText;
    int64_t byteCount = 0;
    FileBase* file = nullptr;  // not owned
    int64_t idOffset = 0;
    int64_t remaining = 0;  // the file's end, counted in byteCount's units
    bool remainingKnown = false;
    HeldOwnPaths* ownPaths = nullptr;
    std::unique_ptr<ArchiveLoadState> loadState;
};

}  // namespace FileIO
}  // namespace Tovra
