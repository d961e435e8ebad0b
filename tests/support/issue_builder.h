// The one builder of test issues: a catalogue made of its title, authors and entries, with
// LOADING.NOW and every entry's file beside it, put into the fake file system or a real folder.
// Names and texts are code page 437 bytes, the catalogue's lines end in CR LF.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/state.h"
#include "support/memory_file_system.h"

namespace testing_support {

// One entry as its four catalogue lines: title, file name, author number, kind number (each as
// written, so that a test can write a line the reader refuses).
struct IssueEntry {
    std::string title, file, author, kind;
};

struct IssueBuilder {
    std::string title = "Nummer 1";
    std::vector<std::string> authors = {"Anna", "Bo"};
    std::vector<IssueEntry> entries = {{"Ett", "A.TXT", "1", "0"}, {"Tv\x86", "B.TXT", "2", "1"}};
    std::string loadingScreen;
    // The bytes of files by name: an entry's file not named here is empty.
    std::map<std::string, std::string> files;

    // Adds an entry and, when `bytes` are given, its file's bytes.
    IssueBuilder& Entry(IssueEntry entry, std::string bytes = {}) {
        if (!bytes.empty()) files[entry.file] = std::move(bytes);
        entries.push_back(std::move(entry));
        return *this;
    }

    std::vector<std::string> CatalogueLines() const {
        std::vector<std::string> lines = {title};
        lines.insert(lines.end(), authors.begin(), authors.end());
        lines.push_back("[END]");
        for (const IssueEntry& e : entries) lines.insert(lines.end(), {e.title, e.file, e.author, e.kind});
        return lines;
    }
    std::string Catalogue() const {
        std::string text;
        for (const std::string& line : CatalogueLines()) text += line + "\r\n";
        return text;
    }

    // Every file of the issue by name, the catalogue given as `catalogue`. An entry's file goes
    // under the part of its name that the reader reads (core::fileNameLength characters).
    std::map<std::string, std::string> Files(const std::string& catalogue) const {
        std::map<std::string, std::string> all = {{"LUMORA.CFG", catalogue}, {"LOADING.NOW", loadingScreen}};
        for (const IssueEntry& e : entries) {
            if (!e.file.empty()) all.emplace(e.file.substr(0, core::fileNameLength), std::string());
        }
        for (const auto& [name, bytes] : files) all[name] = bytes;
        return all;
    }
    std::map<std::string, std::string> Files() const { return Files(Catalogue()); }

    void Install(MemoryFileSystem& fs, const std::string& catalogue) const {
        for (auto& [name, bytes] : Files(catalogue)) fs.files[name] = bytes;
    }
    void Install(MemoryFileSystem& fs) const { Install(fs, Catalogue()); }

    // Writes the issue into `folder`, made when missing. Returns `folder`.
    std::string WriteTo(const std::string& folder) const {
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : Files()) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder;
    }
};

}  // namespace testing_support
