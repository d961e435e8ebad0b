// The exporter's headless services.
#include "exporter/headless_services.h"

#include "system/dos_errors.h"

namespace exporter {

void ScreenKeepingDisplay::HandOver(const platform::CellScreen& screen) {
    // Counts every call, also those whose screen is not kept.
    ++handOvers_;
    if (!handedOver_) handedOver_ = screen;
}

using platform::DosFailure;
using platform::dos::accessDenied;

// This and the four methods below answer without calling `files_`, so no write, rename or removal
// gets through to the wrapped file system. Reading and closing are passed on in the header.
platform::Result<platform::CreatedFile> ReadOnlyFiles::CreateBeside(const std::string&) {
    return DosFailure(accessDenied);
}
platform::Result<> ReadOnlyFiles::Write(int, const char*, std::size_t) { return DosFailure(accessDenied); }
platform::Result<> ReadOnlyFiles::SyncAndClose(int) { return DosFailure(accessDenied); }
platform::Result<> ReadOnlyFiles::Rename(const std::string&, const std::string&) { return DosFailure(accessDenied); }
platform::Result<> ReadOnlyFiles::Remove(const std::string&) { return DosFailure(accessDenied); }

}  // namespace exporter
