#include "game/match/HireTimeLeft.h"

namespace vestara {

void HireTimeLeft::InitCounting(int64_t expiredTime) {
    expiry_ = expiredTime;
    counting_ = true;
}
void HireTimeLeft::Stop() { counting_ = false; }
std::string HireTimeLeft::Format(int64_t) { return "00:00"; }
void HireTimeLeft::Created() {}
void HireTimeLeft::Update() {}

}  // namespace vestara
