// The real clock and environment of the process.
#pragma once

#include "platform/services.h"

namespace platform {

// Local time of day from the system clock, hundredths included.
class SystemClock final : public Clock {
public:
    TimeOfDay GetTimeOfDay() override;
};

class ProcessEnvironment final : public Environment {
public:
    std::string Get(std::string_view name) override;
};

}  // namespace platform
