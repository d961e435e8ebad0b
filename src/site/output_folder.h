// The folder an export is written to: made when missing, refused when it holds anything unless
// the caller says to write over it, and written file by file through a temporary name, so a
// file is either whole or not there, and a symbolic link in the folder is replaced, never
// followed.
#pragma once

#include <string>
#include <string_view>

namespace exporter {

// Whether `path` (which need not exist yet) is the folder `folder` or lies anywhere inside it,
// also through symbolic links or another name of the same folder: each existing folder on the
// way from `path`, links resolved, up to the root is compared with `folder` as a file (device
// and inode).
bool LiesWithin(const std::string& path, const std::string& folder);

class OutputFolder {
public:
    // Opens `path` (creating it, mode 0755, when it does not exist). A folder that is not empty
    // is refused unless `force`. Throws std::runtime_error with a one-line reason.
    OutputFolder(const std::string& path, bool force);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Writes `bytes` as the file `name` (a plain name the exporter made: no slash) in the
    // folder, mode 0644, replacing what had that name. Throws std::runtime_error.
    void Write(std::string_view name, std::string_view bytes);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int folder_ = -1;  // the open folder; names are resolved against it, not against the path
};

}  // namespace exporter
