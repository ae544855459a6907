// The leaderboard answer (api/event/<id>): any body reads as an answer or as absent, and what was
// read is written and read back unchanged. A reader of the answer with rules of its own (ranking,
// the player's line) is fuzzed by calling it here on the same input: one line.
#include <string>

#include "FuzzTargets.h"
#include "game/content/ApiRecords.h"
#include "io/JsonRecord.h"

namespace vestara::fuzz {

void Leaderboard(std::string_view input) {
    constexpr const char* kName = "leaderboard";
    ResponseAPI answer;
    if (!ParseRecord(input, answer, kName)) return;
    ResponseAPI again;
    Check(ParseRecord(DumpRecord(answer), again, kName) && again == answer, kName, "the answer changed in a round trip");
}

}  // namespace vestara::fuzz
