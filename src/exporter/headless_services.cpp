// The exporter's headless services.
#include "exporter/headless_services.h"

#include "system/dos_errors.h"

namespace exporter {

void ScreenKeepingDisplay::HandOver(const platform::CellScreen& screen) {
    ++handOvers_;
    if (!handedOver_) handedOver_ = screen;
}

int ReadOnlyFiles::CreateBeside(const std::string&, int&, std::string&) { return platform::dos::accessDenied; }
int ReadOnlyFiles::Write(int, const char*, std::size_t) { return platform::dos::accessDenied; }
int ReadOnlyFiles::SyncAndClose(int) { return platform::dos::accessDenied; }
int ReadOnlyFiles::Rename(const std::string&, const std::string&) { return platform::dos::accessDenied; }
int ReadOnlyFiles::Remove(const std::string&) { return platform::dos::accessDenied; }

}  // namespace exporter
