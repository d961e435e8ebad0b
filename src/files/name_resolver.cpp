// DOS's name rules over a tree of folders: separators, letter case, and UTF-8 spellings.
#include "files/name_resolver.h"

#include <algorithm>
#include <optional>

#include "text/cp437.h"

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The code page 437 bytes of `name` read as UTF-8; nothing when it is not well-formed UTF-8
// (overlong forms and surrogates included) or holds a character the code page lacks.
std::optional<std::string> Cp437OfUtf8(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<std::uint8_t>(name[i]);
        if (lead < 0x80) {
            out += name[i++];
            continue;
        }
        std::size_t extra = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, codePoint = lead & 0x1Fu, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, codePoint = lead & 0x0Fu, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, codePoint = lead & 0x07u, smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        if (name.size() - i <= extra) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(name[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        const std::optional<std::uint8_t> byte = UnicodeToCp437(codePoint);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += extra + 1;
    }
    return out;
}

bool HasHighBytes(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

bool EqualWithoutCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return DosUpper(static_cast<std::uint8_t>(x)) == DosUpper(static_cast<std::uint8_t>(y));
    });
}

std::string Join(const std::string& path, std::string_view part) {
    std::string joined = path;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
    return joined;
}

// The parts of `name` between separators, empty ones left out.
std::vector<std::string_view> PartsOf(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (end > start) parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The entry of folder `folder` to take for `part` when none has exactly its name: the one with
// the same letters in UTF-8, else the first in byte order without regard to case; only folders
// count when `wantFolder`. Empty when there is none; several without case go to `choices`.
std::string ChooseEntry(FolderLookup& lookup, const std::string& folder, std::string_view part, bool wantFolder,
                        NameMatch& match, std::vector<NameChoice>& choices) {
    const std::string listed = folder.empty() ? std::string(".") : folder;
    const auto acceptable = [&](const std::string& entry) {
        const EntryKind kind = lookup.Look(Join(folder, entry));
        return wantFolder ? kind == EntryKind::folder : kind != EntryKind::missing;
    };
    // Same letters without case is the wider test: only its few entries are looked at closer.
    std::vector<std::string> candidates;
    for (std::string& entry : lookup.List(listed)) {
        if (entry != part && SameLettersWithoutCase(part, entry) && acceptable(entry))
            candidates.push_back(std::move(entry));
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& entry : candidates) {
        if (SameLetters(part, entry)) {
            match = std::max(match, NameMatch::sameLetters);
            return entry;
        }
    }
    if (candidates.empty()) return {};
    match = std::max(match, NameMatch::otherCase);
    std::string chosen = candidates.front();
    if (candidates.size() > 1) choices.push_back({listed, std::move(candidates)});
    return chosen;
}

}  // namespace

std::uint8_t DosUpper(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    switch (c) {
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x87: return 0x80;  // ç Ç
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return c;
    }
}

// A disk name of ASCII alone reads the same as code page 437 and as UTF-8, and UTF-8 never
// takes fewer bytes than code page 437: most entries of a folder are passed over without being
// decoded.
bool SameLetters(std::string_view dosName, std::string_view diskName) {
    if (dosName == diskName) return true;
    if (diskName.size() <= dosName.size() || !HasHighBytes(diskName)) return false;
    const std::optional<std::string> letters = Cp437OfUtf8(diskName);
    return letters && *letters == dosName;
}

bool SameLettersWithoutCase(std::string_view dosName, std::string_view diskName) {
    if (EqualWithoutCase(dosName, diskName)) return true;
    if (diskName.size() <= dosName.size() || !HasHighBytes(diskName)) return false;
    const std::optional<std::string> letters = Cp437OfUtf8(diskName);
    return letters && EqualWithoutCase(dosName, *letters);
}

ResolvedName ResolveName(FolderLookup& lookup, std::string_view folder, std::string_view name) {
    ResolvedName result;
    const bool absolute = !name.empty() && IsSeparator(name.front());
    std::string path = absolute ? std::string("/") : std::string(folder);
    const bool trailing = !name.empty() && IsSeparator(name.back());
    const std::vector<std::string_view> parts = PartsOf(name);

    // The name as written, every separator a '/'.
    std::string written = path;
    for (const std::string_view part : parts) written = Join(written, part);
    if (trailing && !parts.empty()) written += '/';
    result.path = written;
    if (parts.empty() || name.find('\0') != std::string_view::npos) return result;
    if (lookup.Look(written) != EntryKind::missing) {
        result.match = NameMatch::exact;
        return result;
    }

    NameMatch match = NameMatch::exact;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const bool wantFolder = k + 1 < parts.size() || trailing;
        const EntryKind kind = lookup.Look(Join(path, parts[k]));
        std::string entry(parts[k]);
        if (wantFolder ? kind != EntryKind::folder : kind == EntryKind::missing) {
            entry = ChooseEntry(lookup, path, parts[k], wantFolder, match, result.choices);
        }
        if (entry.empty()) {
            // The rest as written: opening it gives the error the system has for it.
            for (std::size_t rest = k; rest < parts.size(); ++rest) path = Join(path, parts[rest]);
            if (trailing) path += '/';
            result.path = path;
            result.match = k + 1 < parts.size() ? NameMatch::folderMissing : NameMatch::missing;
            return result;
        }
        path = Join(path, entry);
    }
    if (trailing) path += '/';
    result.path = path;
    result.match = match;
    return result;
}

}  // namespace platform
