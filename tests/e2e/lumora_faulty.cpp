// The reader over a file system that fails where the environment variable LUMORA_FAULT says, so
// end-to-end tests can show what a failing disk does to it. Never installed; tests only.
//   LUMORA_FAULT=read:NAME:OFFSET   a read of file NAME that would pass byte OFFSET fails
//   LUMORA_FAULT=create | write | sync | rename   that step of every save fails
//   LUMORA_FAULT=memory:NAME      opening file NAME runs out of memory (std::bad_alloc)
//   LUMORA_FAULT=terminate:NAME   opening file NAME ends in std::terminate, as the C++ runtime
//                                 does when it has no memory left to throw an exception in
#include <cstdlib>
#include <exception>
#include <map>
#include <new>
#include <string>

#include "app/run_reader.h"
#include "files/file_system.h"
#include "system/dos_errors.h"
#include "system/reader_end.h"

namespace {

using platform::DosFailure;

class FaultyFileSystem final : public platform::FileSystem {
public:
    explicit FaultyFileSystem(std::string fault) : fault_(std::move(fault)) {
        if (fault_.rfind("read:", 0) == 0) {
            const auto colon = fault_.rfind(':');
            readName_ = fault_.substr(5, colon - 5);
            readOffset_ = std::stoul(fault_.substr(colon + 1));
            fault_ = "read";
        }
        for (const char* kind : {"memory", "terminate"}) {
            const std::string prefix = std::string(kind) + ":";
            if (fault_.rfind(prefix, 0) == 0) {
                readName_ = fault_.substr(prefix.size());
                fault_ = kind;
            }
        }
    }

    std::string Locate(std::string_view name) override { return real_.Locate(name); }
    platform::Result<int> OpenRead(const std::string& name) override {
        if (name == readName_ && fault_ == "memory") throw std::bad_alloc();
        if (name == readName_ && fault_ == "terminate") std::terminate();
        const platform::Result<int> handle = real_.OpenRead(name);
        if (handle) open_[*handle] = {name, 0};
        return handle;
    }
    platform::Result<std::size_t> Read(int handle, char* buffer, std::size_t size) override {
        auto& file = open_[handle];
        if (fault_ == "read" && file.name == readName_) {
            // Reads one byte at a time up to the fault, so the failure falls mid-file.
            if (file.position >= readOffset_) return DosFailure(platform::dos::diskReadError);
            size = 1;
        }
        const platform::Result<std::size_t> got = real_.Read(handle, buffer, size);
        if (got) file.position += *got;
        return got;
    }
    platform::Result<platform::CreatedFile> CreateBeside(const std::string& name) override {
        if (fault_ == "create") return DosFailure(platform::dos::accessDenied);
        return real_.CreateBeside(name);
    }
    platform::Result<> Write(int handle, const char* data, std::size_t size) override {
        if (fault_ == "write") return DosFailure(platform::dos::diskWriteError);
        return real_.Write(handle, data, size);
    }
    platform::Result<> SyncAndClose(int handle) override {
        platform::Result<> synced = real_.SyncAndClose(handle);
        if (fault_ == "sync") return DosFailure(platform::dos::diskWriteError);
        return synced;
    }
    platform::Result<> Close(int handle) override {
        open_.erase(handle);
        return real_.Close(handle);
    }
    platform::Result<> Rename(const std::string& from, const std::string& to) override {
        if (fault_ == "rename") return DosFailure(platform::dos::accessDenied);
        return real_.Rename(from, to);
    }
    platform::Result<> Remove(const std::string& name) override { return real_.Remove(name); }

private:
    struct OpenFile {
        std::string name;
        std::size_t position;
    };
    platform::PosixFileSystem real_;
    std::string fault_;
    std::string readName_;
    std::size_t readOffset_ = 0;
    std::map<int, OpenFile> open_;
};

}  // namespace

int main() {
    const char* fault = std::getenv("LUMORA_FAULT");
    FaultyFileSystem files(fault ? fault : "");
    return app::RunReader(files);
}
