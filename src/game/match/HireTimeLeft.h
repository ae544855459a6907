// The countdown on a hired item's list cell: hours and minutes left as "HH:MM" (hours within a
// day); at zero the hire ends (prices re-marked), the clothes list (and the make-up list when the
// cell is one of its own) refreshes and it stops.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class UIText;

class HireTimeLeft : public Behaviour {
public:
    UIText* text = nullptr;  // the node's own text unless set

    // expiredTime: the hire's expiry, device local time read as UTC (Unix seconds).
    void InitCounting(int64_t expiredTime);
    void Stop();
    bool IsCounting() const { return counting_; }
    // "HH:MM" for a remaining time in seconds (hours within a day).
    static std::string Format(int64_t remainingSeconds);

    void Created() override;
    void Update() override;

private:
    int64_t expiry_ = 0;
    bool counting_ = false;
};

}  // namespace vestara
