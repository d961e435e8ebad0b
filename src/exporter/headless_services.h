// The platform services the exporter gives a reader that runs without a terminal: a display
// that keeps the screen a child program would have been handed, a runner that starts nothing,
// a stopped clock, an empty environment, and the files for reading only.
#pragma once

#include <optional>
#include <string>

#include "files/file_system.h"
#include "platform/services.h"
#include "text/cell_screen.h"

namespace exporter {

// Nothing is shown; the screen a child program would have been started over (the loading
// screen) is kept, the first one only.
class ScreenKeepingDisplay final : public platform::Display {
public:
    void Present(const platform::CellScreen&) override {}
    void HandOver(const platform::CellScreen& screen) override;
    void TakeBack(const platform::CellScreen&) override {}
    int ScreenMode() const override { return 3; }  // colour

    const std::optional<platform::CellScreen>& HandedOverScreen() const { return handedOver_; }
    int HandOvers() const { return handOvers_; }

private:
    std::optional<platform::CellScreen> handedOver_;
    int handOvers_ = 0;
};

// A child program as the reader starts it: the path and the parameter text it gives RunProgram.
struct ProgramRun {
    std::string path;
    std::string parameters;
};

// The tour never runs the programs: each one "starts" at once and ends, so the reader
// goes on to its main screen as after a good run. The last start is kept, so that the export
// knows each entry's command line exactly as the reader gives it.
class NoProgramRunner final : public platform::ProgramRunner {
public:
    platform::Result<> Run(std::string_view path, std::string_view parameters) override {
        lastRun_ = ProgramRun{std::string(path), std::string(parameters)};
        return {};
    }
    const std::optional<ProgramRun>& LastRun() const { return lastRun_; }

private:
    std::optional<ProgramRun> lastRun_;
};

// The clock stands at one time of day, so that an export is the same every time it is made.
class StoppedClock final : public platform::Clock {
public:
    explicit StoppedClock(platform::TimeOfDay now) : now_(now) {}
    platform::TimeOfDay GetTimeOfDay() override { return now_; }

private:
    platform::TimeOfDay now_;
};

class EmptyEnvironment final : public platform::Environment {
public:
    std::string Get(std::string_view) override { return {}; }
};

// The files, readable only: every way of writing is refused as access denied, so an
// export leaves the issue exactly as it was.
class ReadOnlyFiles final : public platform::FileSystem {
public:
    explicit ReadOnlyFiles(platform::FileSystem& files) : files_(files) {}
    std::string Locate(std::string_view name) override { return files_.Locate(name); }
    platform::Result<int> OpenRead(const std::string& name) override { return files_.OpenRead(name); }
    platform::Result<std::size_t> Read(int handle, char* buffer, std::size_t size) override {
        return files_.Read(handle, buffer, size);
    }
    platform::Result<> Close(int handle) override { return files_.Close(handle); }
    platform::Result<platform::CreatedFile> CreateBeside(const std::string&) override;
    platform::Result<> Write(int, const char*, std::size_t) override;
    platform::Result<> SyncAndClose(int) override;
    platform::Result<> Rename(const std::string&, const std::string&) override;
    platform::Result<> Remove(const std::string&) override;

private:
    platform::FileSystem& files_;
};

}  // namespace exporter
