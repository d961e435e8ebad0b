// The text-file handle: opening, buffered reading and closing.
#include "files/text_file.h"

#include "system/reader_end.h"

namespace platform {

// Reads a file in blocks through a FileSystem handle: Fill swaps in the next block once the
// current one is used up, and a failed open, read or explicit Close is thrown as a ReaderEnd. The
// destructor ignores the result of its close, since it must not throw.
TextFile::~TextFile() {
    if (handle_ >= 0) files_.Close(handle_);
}

void TextFile::OpenRead(std::string_view name) {
    if (handle_ >= 0) Close();
    name_ = std::string(name);
    const Result<int> handle = files_.OpenRead(name_);
    if (!handle) throw ReaderEnd::RunTimeError(handle.error().code, name_);
    handle_ = *handle;
    size_ = position_ = 0;
    taken_ = 0;
    endReached_ = false;
}

void TextFile::Fill() {
    if (endReached_ || position_ < size_) return;
    if (handle_ < 0) throw ReaderEnd::RunTimeError(dos::fileNotOpen, name_);
    const Result<std::size_t> read = files_.Read(handle_, buffer_, sizeof buffer_);
    if (!read) throw ReaderEnd::RunTimeError(read.error().code, name_);
    const std::size_t got = *read;
    // Added before size_ is overwritten, so Offset() stays at 4096 when a full first buffer gives
    // way and position_ returns to 0.
    taken_ += size_;
    size_ = got;
    position_ = 0;
    if (got == 0) endReached_ = true;
    readSinceCheck_ += got;
    if (readSinceCheck_ >= checkEveryBytes) {
        readSinceCheck_ = 0;
        if (longReadCheck_) longReadCheck_();
    }
}

int TextFile::PeekAfterFill() {
    Fill();
    if (position_ >= size_) return -1;
    return static_cast<std::uint8_t>(buffer_[position_]);
}

void TextFile::Close() {
    if (handle_ < 0) return;
    const int handle = handle_;
    // Cleared before the call, so after a failed close the destructor does not close the handle
    // again.
    handle_ = -1;
    if (const Result<> closed = files_.Close(handle); !closed)
        throw ReaderEnd::RunTimeError(closed.error().code, name_);
}

}  // namespace platform
