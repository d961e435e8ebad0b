// The folder an export is written to: made when missing, refused when it holds anything unless
// the caller says to write over it, and written file by file through a temporary name, so a
// file is either whole or not there, and a symbolic link in the folder is replaced, never
// followed.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "system/result.h"

namespace exporter {

// Whether `path` (which need not exist yet) is the folder `folder` or lies anywhere inside it,
// also through symbolic links or another name of the same folder: each existing folder on the
// way from `path`, links resolved, up to the root is compared with `folder` as a file (device
// and inode).
bool LiesWithin(const std::string& path, const std::string& folder);

class OutputFolder {
public:
    // Opens `path` (creating it, mode 0755, when it does not exist). A folder that is not empty
    // is refused unless `force`. The error's message is a one-line reason that names the path.
    static platform::Result<OutputFolder> Open(const std::string& path, bool force);
    ~OutputFolder();
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Writes `bytes` as the file `name` in the folder, mode 0644, replacing what had that name;
    // the error names the file. `name` is one the exporter made, a plain name (no slash, no
    // leading dot): any other is a bug of the caller, thrown as std::invalid_argument.
    platform::Result<> Write(std::string_view name, std::string_view bytes);

    const std::string& Path() const { return path_; }

private:
    OutputFolder(std::string path, int folder) : path_(std::move(path)), folder_(folder) {}

    std::string path_;
    int folder_ = -1;  // the open folder; names are resolved against it, not against the path
};

}  // namespace exporter
