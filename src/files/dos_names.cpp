// File names as DOS sees them.
#include "files/dos_names.h"

#include <algorithm>

namespace platform {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `text` holds only the letters a to z and A to Z, digits and characters of `others`.
bool OnlyLettersDigitsAnd(std::string_view text, std::string_view others) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               others.find(c) != std::string_view::npos;
    });
}

}  // namespace

bool HasExtension(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) { return AsciiUpper(a) == b; });
}

std::string DosPathOf(std::string_view path) {
    if (path.empty() || path.front() == '/') return {};
    std::string dos(path);
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

bool IsPlainDosPath(std::string_view path) { return !path.empty() && OnlyLettersDigitsAnd(path, "!#$&'()-@^_`{}~./"); }

bool IsPlainFolderPath(std::string_view path) {
    return !path.empty() && path.front() == '/' && OnlyLettersDigitsAnd(path, "/._-");
}

}  // namespace platform
