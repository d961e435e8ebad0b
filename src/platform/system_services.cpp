// The real clock and environment of the process.
#include "platform/system_services.h"

#include <cstdlib>
#include <ctime>

namespace platform {

TimeOfDay SystemClock::GetTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second can make tm_sec 60, so seconds stop at 59; 10,000,000 ns are one hundredth, so
    // 987,654,321 ns gives 98.
    return TimeOfDay{static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
                     static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

std::string ProcessEnvironment::Get(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::string(value) : std::string();
}

}  // namespace platform
