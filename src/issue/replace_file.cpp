// Writing a file beside the old one and renaming it over, through the file layer.
#include "issue/replace_file.h"

#include "system/dos_errors.h"

namespace issue {

platform::Result<> ReplaceFile(platform::FileSystem& files, const std::string& path, std::string_view contents) {
    const auto failed = [&](const platform::Error& error) {
        return platform::Fail(error.code, "cannot write " + path + ": " + platform::DosErrorMeaning(error.code));
    };
    // Nothing touches `path` until the rename below, so a failure before that point leaves the old
    // file alone.
    const platform::Result<platform::CreatedFile> created = files.CreateBeside(path);
    if (!created) return failed(created.error());
    platform::Result<> written = files.Write(created->handle, contents.data(), contents.size());
    // The result carries the first failure through the steps that follow: after a failed write the
    // handle is only closed, and the write's error is the one reported.
    if (written) {
        written = files.SyncAndClose(created->handle);
    } else {
        files.Close(created->handle);
    }
    // Runs only when both the write and the sync succeeded; renaming earlier could put incomplete
    // contents under `path`.
    if (written) written = files.Rename(created->name, path);
    if (!written) {
        files.Remove(created->name);
        return failed(written.error());
    }
    return {};
}

platform::Result<> ReplaceFileContents(platform::FileSystem& files, const std::string& name,
                                       std::string_view contents) {
    return ReplaceFile(files, files.Locate(name), contents);
}

}  // namespace issue
