// The program's entry: the reader over the operating system's files.
#include "app/run_reader.h"
#include "platform/file_system.h"

// The command line is not read: the issue is the current directory.
int main() {
    platform::PosixFileSystem files;
    return app::RunReader(files);
}
