// Fuzzes the opening of archives in memory with the unpack limits: libarchive's readers with
// the member rules behind them, and the reading of the unpack tool's listing. Whatever the
// bytes, every member that reaches the sink has a name that stays inside the folder,
// and no more is unpacked than the limits allow.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "unpacking/archive_unpacker.h"
#include "unpacking/tool_unpacker.h"

namespace {

using fuzz_support::Require;

// Small limits, so that a bomb is found at once and memory stays low.
constexpr source::Limits limits{200, 4 << 20, 1000};

bool SafePart(const std::string& part) {
    if (part.empty() || part == "." || part == ".." || part.size() > 255) return false;
    for (const char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// Keeps what would be unpacked in memory and checks every call against the rules.
class CheckingSink final : public source::MemberSink {
public:
    platform::Result<> AddFolder(const std::vector<std::string>& parts) override {
        CheckParts(parts);
        return {};
    }
    platform::Result<> BeginFile(const std::vector<std::string>& parts) override {
        Require(!open_);
        CheckParts(parts);
        Require(!parts.empty());
        std::string name;
        for (const std::string& part : parts) name += "/" + part;
        if (files_.count(name) != 0) return platform::Fail(0, "comes twice");
        current_ = name;
        files_[name] = 0;
        open_ = true;
        return {};
    }
    platform::Result<> Write(const char*, std::size_t size) override {
        Require(open_);
        files_[current_] += size;
        total_ += size;
        Require(total_ <= limits.unpackedBytes);
        return {};
    }
    platform::Result<> EndFile() override {
        Require(open_);
        open_ = false;
        return {};
    }

private:
    void CheckParts(const std::vector<std::string>& parts) {
        for (const std::string& part : parts) Require(SafePart(part));
        Require(++members_ <= limits.members);
    }

    std::map<std::string, std::uint64_t> files_;
    std::string current_;
    std::uint64_t total_ = 0;
    std::size_t members_ = 0;
    bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A listing of the unpack tool, when the input starts like one.
    if (bytes.starts_with("\n7-Zip")) {
        const std::vector<source::ListedMember> members = source::ParseListing(bytes);
        const platform::Result<> checked = source::CheckListing(members, limits);
        if (checked) {
            Require(members.size() <= limits.members);
            for (const auto& member : members) Require(source::SplitMemberName(source::NameAsUtf8(member.path)).has_value());
        } else {
            Require(!checked.error().message.empty());
        }
        return 0;
    }
    source::ToolFormatOf(bytes.substr(0, 512), size);
    CheckingSink sink;
    source::UnpackBudget budget(limits);
    const platform::Result<source::UnpackOutcome> outcome = source::UnpackWithLibarchive({-1, data, size}, sink, budget, nullptr);
    Require(outcome || !outcome.error().message.empty());
    Require(budget.UnpackedBytes() <= limits.unpackedBytes);
    return 0;
}
