// The reader's one text-file handle: opened, read byte by byte or written, and closed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "files/file_system.h"

namespace platform {

// Reading: bytes come as they are; Ctrl-Z (26) marks the end of the file. A failing open or
// read ends the reader with a run-time error (ReaderEnd) with the DOS error number and the file's name.
class TextFile {
public:
    static constexpr std::uint8_t ctrlZ = 26;

    // `longReadCheck`, when given, runs after every megabyte read, so that a signal that ends
    // the reader is honoured during a read of any length.
    explicit TextFile(FileSystem& files, std::function<void()> longReadCheck = {})
        : files_(files), longReadCheck_(std::move(longReadCheck)) {}
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    void OpenRead(std::string_view name);
    // True when no byte is left or the next one is Ctrl-Z.
    bool AtEnd() {
        const int c = Peek();
        return c < 0 || c == ctrlZ;
    }
    // The next byte without taking it; -1 at the true end of the file.
    int Peek() {
        if (position_ < size_) return static_cast<std::uint8_t>(buffer_[position_]);
        return PeekAfterFill();
    }
    // Takes the next byte; -1 at the true end of the file. Ctrl-Z is returned like any byte.
    int Get() {
        if (position_ < size_) return static_cast<std::uint8_t>(buffer_[position_++]);
        const int c = PeekAfterFill();
        if (c >= 0) ++position_;
        return c;
    }
    // The bytes read ahead and not yet taken, read from the file first when none are left:
    // empty only at the true end of the file. For a reader that takes a run of bytes at once
    // (Skip), where Get would take them one by one.
    std::string_view Buffered() {
        if (position_ >= size_) Fill();
        return {buffer_ + position_, size_ - position_};
    }
    // Takes the next `count` bytes of Buffered().
    void Skip(std::size_t count) { position_ += count; }
    void Close();
    bool IsOpen() const { return handle_ >= 0; }
    const std::string& Name() const { return name_; }
    // Bytes taken since the file was opened: the 0-based offset of the next byte.
    std::uint64_t Offset() const { return taken_ + position_; }

private:
    void Fill();
    // Refills the buffer when it is used up, then peeks.
    int PeekAfterFill();

    static constexpr std::size_t checkEveryBytes = std::size_t{1} << 20;

    FileSystem& files_;
    std::function<void()> longReadCheck_;
    std::size_t readSinceCheck_ = 0;
    int handle_ = -1;
    std::string name_;
    char buffer_[4096] = {};
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    std::uint64_t taken_ = 0;  // bytes of the buffers used up before this one
    bool endReached_ = false;
};

}  // namespace platform
