// How every claim pays: the reward and the claim's own keys are credited in one store transaction
// at the claim, the currency source record is logged after the commit, and one coin flies to the
// balance bar (which shows the new balance when the coin lands). A kill at any moment leaves the
// reward either paid with its claim marked, or neither.
#pragma once

#include <cstdint>
#include <string>

#include "game/shell/Currency.h"
#include "game/shell/GameManager.h"

namespace vestara {

class Node;

struct RewardPayment {
    Currency currency = Currency::Soft;
    int32_t amount = 0;     // 0 pays nothing but still commits the writes
    std::string placement;  // the source record's placement ("normal_result", ...)
    LedgerWrites writes;    // what the claim marks or raises, in the same transaction
};

class RewardPayout {
public:
    // Pays and flies a coin from `from` (none when from is null or nothing is paid). False, with
    // nothing paid or written, when the amount is negative or the store refused.
    [[nodiscard]] static bool Pay(const RewardPayment& payment, Node* from);
};

}  // namespace vestara
