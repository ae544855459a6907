// How every claim pays: the reward and the claim's own keys are credited in one store transaction
// at the claim, the currency source record is logged after the commit, and one coin flies to the
// balance bar (which shows the new balance when the coin lands). A kill at any moment leaves the
// reward either paid with its claim marked, or neither. A claim that pays several currencies at
// once (one ad paying cash and gems) pays them all in that one transaction, each with its own
// source record and its own coin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/Currency.h"
#include "game/shell/GameManager.h"

namespace vestara {

class Node;

struct RewardPayment {
    Currency currency = Currency::Soft;
    int32_t amount = 0;     // 0 pays nothing but still commits the writes
    std::string placement;  // the source record's placement ("normal_result", ...)
    LedgerWrites writes;    // what the claim marks or raises, in the same transaction
    Node* from = nullptr;   // where its coin starts (none when null)
};

class RewardPayout {
public:
    // Pays and flies a coin from `from` (from payment.from when null; none when both are null or
    // nothing is paid). False, with nothing paid or written, when the amount is negative or the
    // store refused.
    [[nodiscard]] static bool Pay(const RewardPayment& payment, Node* from);
    // Pays every payment and makes all their writes in one transaction, then logs a source record
    // and flies a coin from its `from` for each payment above 0. False, with nothing paid or
    // written, when one amount is negative or the store refused.
    [[nodiscard]] static bool Pay(const std::vector<RewardPayment>& payments);
};

}  // namespace vestara
