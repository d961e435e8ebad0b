// Loaded into the DOS emulator (through LD_PRELOAD), which runs with SDL's offscreen video
// driver: it takes the DOS screen where the emulator tells SDL to show it, and gives the
// emulator its keys where the emulator asks SDL for events.
//
// Debian's DOSBox 0.74 draws each frame into the software surface that SDL_SetVideoMode gave it
// and then calls SDL_UpdateRects with the rows that changed; the surface's palette (8-bit
// modes) is the one SDL_SetPalette last set. SDL_Flip it calls only for its start-up logo
// (its frames use it only for a surface that must be locked, which the offscreen driver never
// gives), so SDL_Flip is passed on untaken, with the SDL_UpdateRects SDL makes inside it; the
// logo's own surface (SDL_CreateRGBSurface, 640 x 400 x 32 before the first frame) is refused,
// which makes the emulator pass over the logo and its fading. It
// reads its events with SDL_PollEvent (SDL_WaitEvent while paused), and with
// usescancodes=false takes a key by its SDL key number.
//
// The library holds the one state of the emulator's process in a single object made on first
// use: the interposed functions are called by the emulator, which knows nothing of it.
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "dos_screen/boundary_settings.h"
#include "dos_screen/dos_frame.h"
#include "dos_screen/terminal_keys.h"
#include "dos_screen/terminal_session.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Between two key changes given to the emulator: a program that reads the keyboard's port
// itself sees each one.
constexpr std::chrono::milliseconds keyChangeGap{8};
// How often the loader's font file is looked for until it is there.
constexpr std::chrono::milliseconds startCheckGap{20};
// After asking the emulator to quit: how long it may take before the process is ended.
constexpr std::chrono::milliseconds quitGrace{1000};
// How often the terminal is read and drawn on.
constexpr std::chrono::milliseconds terminalTickGap{4};
// The emulator's calls for events between two looks at the clock.
constexpr unsigned long askedPerLook = 32;

long MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// Writes `bytes` to `path` beside it first and renames it over, so that a reader finds the old
// file or the new one whole. False when that fails.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string beside = path + ".new";
    const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(beside.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 || rename(beside.c_str(), path.c_str()) != 0) {
        unlink(beside.c_str());
        return false;
    }
    return true;
}

// The colour of one pixel of `surface` at `row` (its bytes) and column `x`.
Rgb PixelColour(const SDL_Surface& surface, const Uint8* row, int x) {
    const SDL_PixelFormat& format = *surface.format;
    Uint32 value = 0;
    switch (format.BytesPerPixel) {
    case 1: {
        const Uint8 index = row[x];
        if (format.palette != nullptr && index < format.palette->ncolors) {
            const SDL_Color colour = format.palette->colors[index];
            return {colour.r, colour.g, colour.b};
        }
        return {};
    }
    case 2: value = reinterpret_cast<const Uint16*>(row)[x]; break;
    case 3: {
        const Uint8* p = row + 3 * x;
        value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? Uint32(p[0] | p[1] << 8 | p[2] << 16)
                                                : Uint32(p[2] | p[1] << 8 | p[0] << 16);
        break;
    }
    default: value = reinterpret_cast<const Uint32*>(row)[x]; break;
    }
    Uint8 red = 0, green = 0, blue = 0;
    SDL_GetRGB(value, const_cast<SDL_PixelFormat*>(&format), &red, &green, &blue);
    return {red, green, blue};
}

// The terminal set aside when the library was loaded (see StartBoundary).
int& KeptTerminal() {
    static int kept = -1;
    return kept;
}

class Boundary {
public:
    Boundary() : settings_(BoundarySettingsFrom([](const char* name) { return std::getenv(name); })) {
        if (settings_.onTerminal) terminal_ = std::make_unique<TerminalSession>(KeptTerminal(), settings_.fontsFile);
    }
    ~Boundary() {
        if (!saved_) SaveFrame(FrameEnd::exited);
    }
    Boundary(const Boundary&) = delete;
    Boundary& operator=(const Boundary&) = delete;

    void SetScreen(SDL_Surface* surface) { screen_ = surface; }

    // The emulator has drawn `rects` of `surface` and asks for them to be shown.
    void Shown(SDL_Surface* surface, int count, const SDL_Rect* rects) {
        if (surface == nullptr || surface != screen_ || inFlip_) return;
        const bool resized = surface->w != frame_.width || surface->h != frame_.height;
        if (resized) {
            frame_.width = surface->w;
            frame_.height = surface->h;
            frame_.pixels.assign(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), Rgb{});
        }
        bool changed = resized;
        const SDL_Rect whole{0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
        for (int i = 0; i < (resized ? 1 : count); ++i) {
            const SDL_Rect& rect = resized ? whole : rects[i];
            const int right = std::min<int>(rect.x + rect.w, surface->w);
            const int bottom = std::min<int>(rect.y + rect.h, surface->h);
            for (int y = std::max<int>(rect.y, 0); y < bottom; ++y) {
                const auto* row =
                    static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
                Rgb* out = &frame_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_.width)];
                for (int x = std::max<int>(rect.x, 0); x < right; ++x) {
                    const Rgb colour = PixelColour(*surface, row, x);
                    if (!(out[x] == colour)) {
                        out[x] = colour;
                        changed = true;
                    }
                }
            }
        }
        if (!changed) return;
        // A frame drawn just after the program started counts as the program's, even before
        // the next look for the loader's file.
        if (!started_) CheckStart(Clock::now(), true);
        ++frames_;
        lastChange_ = Clock::now();
        if (terminal_) terminal_->FrameChanged();
        if (started_) ++framesSinceStart_;
    }

    // Whether a surface of this kind, asked for now, is the emulator's start-up logo: the first
    // 640 x 400 surface of 32 bits after the screen was set and before any frame. Refusing it
    // lets the emulator pass over the logo and its 0.6 s of fading.
    bool IsStartUpLogo(int width, int height, int depth) {
        if (logoPassed_ || screen_ == nullptr || frames_ > 0) return false;
        if (width != 640 || height != 400 || depth != 32) return false;
        logoPassed_ = true;
        return true;
    }

    void EnterFlip() { inFlip_ = true; }
    void LeaveFlip() { inFlip_ = false; }

    // Called where the emulator asks for an event: the next key change that is due, or false.
    bool NextEvent(SDL_Event* event) {
        // The emulator asks very often (a million times a second while DOS waits): the clock
        // is looked at only every so many calls while nothing is queued.
        if (changes_.empty() && !quitPending_ && (++asked_ % askedPerLook) != 0) return false;
        const Clock::time_point now = Clock::now();
        Tick(now);
        if (quitSent_ && now - quitAt_ > quitGrace) _exit(0);
        if (quitPending_) {
            if (event != nullptr) {
                quitPending_ = false;
                quitSent_ = true;
                quitAt_ = now;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                *event = quit;
            }
            return true;
        }
        if (changes_.empty() || now < nextChangeAt_) return false;
        if (event == nullptr) return true;
        const KeyChange change = changes_.front();
        changes_.pop_front();
        nextChangeAt_ = now + keyChangeGap;
        SDL_Event key{};
        key.type = change.down ? SDL_KEYDOWN : SDL_KEYUP;
        key.key.type = key.type;
        key.key.state = change.down ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.sym = change.key;
        *event = key;
        return true;
    }

private:
    // The work of the library between the emulator's frames.
    void Tick(Clock::time_point now) {
        if (!started_) CheckStart(now, false);
        if (terminal_ && !quitPending_ && !quitSent_ && now >= nextTerminalTick_) {
            nextTerminalTick_ = now + terminalTickGap;
            std::vector<KeyChange> typed;
            if (terminal_->Tick(now, frame_, typed)) quitPending_ = true;  // the way out
            changes_.insert(changes_.end(), typed.begin(), typed.end());
        }
        if (!started_ || quitPending_ || quitSent_) return;
        if (settings_.timeLimitMilliseconds > 0 &&
            MillisecondsBetween(startedAt_, now) >= settings_.timeLimitMilliseconds) {
            End(FrameEnd::limit);
        } else if (settings_.stillMilliseconds > 0 && framesSinceStart_ > 0 && changes_.empty() &&
                   MillisecondsBetween(lastChange_, now) >= settings_.stillMilliseconds) {
            End(FrameEnd::still);
        }
    }

    // Whether the loader has started the program: its font file is there, written just before.
    void CheckStart(Clock::time_point now, bool atOnce) {
        if (!atOnce && now < nextStartCheck_) return;
        nextStartCheck_ = now + startCheckGap;
        struct stat status {};
        if (settings_.fontsFile.empty() || stat(settings_.fontsFile.c_str(), &status) == 0) {
            started_ = true;
            startedAt_ = now;
            TypeKeys(settings_.keys);
        }
    }

    void TypeKeys(const std::string& bytes) {
        if (bytes.empty()) return;
        TerminalKeyDecoder decoder;
        std::vector<PcKeyStroke> strokes = decoder.Feed(bytes);
        const std::vector<PcKeyStroke> rest = decoder.Flush();
        strokes.insert(strokes.end(), rest.begin(), rest.end());
        for (const KeyChange& change : KeyChangesOf(strokes)) changes_.push_back(change);
    }

    // Keeps the frame as the run's result and asks the emulator to quit.
    void End(FrameEnd end) {
        SaveFrame(end);
        quitPending_ = true;
    }

    void SaveFrame(FrameEnd end) {
        if (settings_.frameFile.empty()) return;
        saved_ = true;
        WriteWhole(settings_.frameFile, FrameFileBytes(SavedFrame{frame_, end, frames_}));
    }

    BoundarySettings settings_;
    SDL_Surface* screen_ = nullptr;
    bool inFlip_ = false;
    DosFrame frame_;
    unsigned long frames_ = 0;
    unsigned long framesSinceStart_ = 0;
    Clock::time_point lastChange_ = Clock::now();
    bool started_ = false;
    Clock::time_point startedAt_{};
    Clock::time_point nextStartCheck_{};
    std::deque<KeyChange> changes_;
    Clock::time_point nextChangeAt_{};
    bool quitPending_ = false;
    bool quitSent_ = false;
    Clock::time_point quitAt_{};
    bool saved_ = false;
    bool logoPassed_ = false;
    std::unique_ptr<TerminalSession> terminal_;
    Clock::time_point nextTerminalTick_{};
    unsigned long asked_ = 0;
};

Boundary& TheBoundary() {
    static Boundary boundary;
    return boundary;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Made as the library is loaded, before the emulator's own code runs: the terminal is taken
// before the emulator says anything. A process without SDL (a program the preload reached by
// inheritance) is left alone.
__attribute__((constructor)) void StartBoundary() {
    const char* onTerminal = std::getenv(onTerminalVariable);
    if (onTerminal != nullptr && std::string(onTerminal) == "1") KeptTerminal() = KeepTerminalAside();
    if (dlsym(RTLD_DEFAULT, "SDL_Init") != nullptr) TheBoundary();
}

}  // namespace

}  // namespace platform

using platform::TheBoundary;

extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    static const auto next = platform::Next<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    SDL_Surface* surface = next(width, height, bpp, flags);
    TheBoundary().SetScreen(surface);
    return surface;
}

// NOLINTNEXTLINE(readability-non-const-parameter): SDL's own declaration.
extern "C" void SDL_UpdateRects(SDL_Surface* screen, int numrects, SDL_Rect* rects) {
    static const auto next = platform::Next<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    next(screen, numrects, rects);
    TheBoundary().Shown(screen, numrects, rects);
}

extern "C" SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask,
                                             Uint32 Bmask, Uint32 Amask) {
    static const auto next =
        platform::Next<SDL_Surface* (*)(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32)>("SDL_CreateRGBSurface");
    if (TheBoundary().IsStartUpLogo(width, height, depth)) return nullptr;
    return next(flags, width, height, depth, Rmask, Gmask, Bmask, Amask);
}

extern "C" int SDL_Flip(SDL_Surface* screen) {
    static const auto next = platform::Next<int (*)(SDL_Surface*)>("SDL_Flip");
    TheBoundary().EnterFlip();
    const int result = next(screen);
    TheBoundary().LeaveFlip();
    return result;
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    static const auto next = platform::Next<int (*)(SDL_Event*)>("SDL_PollEvent");
    if (TheBoundary().NextEvent(event)) return 1;
    return next(event);
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    while (SDL_PollEvent(event) == 0) SDL_Delay(10);
    return 1;
}
