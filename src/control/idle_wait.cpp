// The idle wait with the ticking clock.
#include "control/idle_wait.h"

#include "screen/main_screen.h"

namespace control {

void IdleWait(core::Reader& r) {
    core::State& s = r.state;
    for (;;) {
        const platform::TimeOfDay now = r.platform.GetTimeOfDay();
        s.clockHour = now.hour;
        s.clockMinute = now.minute;
        s.clockSecond = now.second;
        s.clockHundredths = now.hundredths;
        // The clock is tested before the keyboard, so a second that began while the last key's
        // action ran is shown before the next key is taken.
        if (s.clockSecond != s.shownSecond) screen::ShowClock(r);
        if (r.platform.KeyWaiting()) return;
        // Sleeps until a key comes or the next second begins: the wait never spins.
        r.platform.WaitForKeyOrNextSecond(now);
    }
}

}  // namespace control
