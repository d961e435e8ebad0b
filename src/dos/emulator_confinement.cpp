// The emulator's confinement rules, from the environment it runs in.
#include "dos/emulator_confinement.h"

#include <string_view>
#include <vector>

namespace platform {

ConfinementRules EmulatorConfinementRules(Environment& environment, const std::string& issueFolder,
                                          const std::string& workFolder, const std::string& emulator, DosVideo video) {
    ConfinementRules rules;
    rules.writableFolders = {issueFolder, workFolder};
    // The system's programs and libraries, and of /etc only what the emulator and its libraries
    // read (the loader's cache, the time zone, sound and display settings, the user database).
    rules.readablePaths = ProgramStartPaths();
    rules.readablePaths.insert(rules.readablePaths.end(),
                               {"/sbin", "/sys", "/etc/localtime", "/etc/passwd", "/etc/group", "/etc/nsswitch.conf",
                                "/etc/machine-id", "/etc/locale.alias", "/etc/terminfo", "/etc/alsa",
                                "/etc/asound.conf", "/etc/pulse", "/etc/timidity", "/etc/X11", "/etc/fonts", emulator});
    for (const std::string& folder : AbsoluteEntries(environment.Get("LD_LIBRARY_PATH"))) {
        rules.readablePaths.push_back(folder);
    }
    for (const std::string& library : AbsoluteEntries(environment.Get("LD_PRELOAD"))) {
        rules.readablePaths.push_back(library);
    }
    // The terminal's description, where the user keeps one of their own.
    const std::string home = environment.Get("HOME");
    if (!home.empty() && home.front() == '/') rules.readablePaths.push_back(home + "/.terminfo");
    for (const std::string& folder :
         AbsoluteEntries(environment.Get("TERMINFO") + ":" + environment.Get("TERMINFO_DIRS"))) {
        rules.readablePaths.push_back(folder);
    }
    rules.devices = {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom", "/dev/tty", "/dev/pts"};
    if (video == DosVideo::window) {
        // The display's sockets and its key, the graphics card and the sound card.
        const std::string authority = environment.Get("XAUTHORITY");
        if (!authority.empty() && authority.front() == '/') {
            rules.readablePaths.push_back(authority);
        } else if (!home.empty() && home.front() == '/') {
            rules.readablePaths.push_back(home + "/.Xauthority");
        }
        rules.socketFolders.emplace_back("/tmp/.X11-unix");
        const std::string runtime = environment.Get("XDG_RUNTIME_DIR");
        if (!runtime.empty() && runtime.front() == '/') rules.socketFolders.push_back(runtime);
        rules.devices.insert(rules.devices.end(), {"/dev/dri", "/dev/snd"});
    }
    return rules;
}

}  // namespace platform
