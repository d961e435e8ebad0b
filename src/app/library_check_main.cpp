// lumora-library-check: whether a shared library loads, for the reader, which is linked
// statically and loads no library itself. Every library named before the last is loaded first,
// for all that follow (the DOS emulator's SDL, whose functions the DOS screen's library calls);
// one of them that does not load is left for the last to show. Prints nothing: the caller's
// terminal may be showing a screen.
// Exit status: 0 the last library loads, 1 it does not, 2 no library was named.
#include <dlfcn.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    for (int i = 1; i + 1 < argc; ++i) dlopen(argv[i], RTLD_NOW | RTLD_GLOBAL);
    return dlopen(argv[argc - 1], RTLD_LAZY | RTLD_LOCAL) != nullptr ? 0 : 1;
}
