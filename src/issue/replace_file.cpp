// Writing a file beside the old one and renaming it over, through the file layer.
#include "issue/replace_file.h"

#include "system/dos_errors.h"

namespace issue {

platform::Result<> ReplaceFile(platform::FileSystem& files, const std::string& path, std::string_view contents) {
    int handle = -1;
    std::string temporary;
    int error = files.CreateBeside(path, handle, temporary);
    if (error == 0) {
        error = files.Write(handle, contents.data(), contents.size());
        if (error == 0) {
            error = files.SyncAndClose(handle);
        } else {
            files.Close(handle);
        }
        if (error == 0) error = files.Rename(temporary, path);
        if (error != 0) files.Remove(temporary);
    }
    if (error != 0) return platform::Fail(error, "cannot write " + path + ": " + platform::DosErrorMeaning(error));
    return {};
}

platform::Result<> ReplaceFileContents(platform::FileSystem& files, const std::string& name,
                                       std::string_view contents) {
    return ReplaceFile(files, files.Locate(name), contents);
}

}  // namespace issue
