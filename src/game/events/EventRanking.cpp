/*
 * Turns a cached text or a server answer into leaderboard lines, sorts them for one day, and
 * formats the ranks, spans and dates that go with them. Both readers end in Checked, so a board
 * they return has passed Usable. PlayerLine and ClampDay build on that, taking the number of days
 * from the first line alone, and Order uses ClampDay to choose the score it sorts by. Nothing here
 * keeps state between calls; the lines passed in and returned carry everything.
 */
#include "game/events/EventRanking.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "io/Json.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "events";

std::optional<std::vector<EventUserModel>> Checked(DataReponse data, std::string_view source) {
    if (!EventRanking::Usable(data.leader_boards)) {
        Log::Warn(kTag, source, ": not a leaderboard (no lines, or lines of unequal or no days); not used");
        return std::nullopt;
    }
    return std::move(data.leader_boards);
}

}  // namespace

// Equal lengths let one day index serve the whole board. The empty test has to come first, because
// front() on an empty vector is undefined.
bool EventRanking::Usable(const std::vector<EventUserModel>& lines) {
    if (lines.empty() || lines.front().scores.empty()) return false;
    const size_t days = lines.front().scores.size();
    return std::all_of(lines.begin(), lines.end(), [days](const EventUserModel& l) { return l.scores.size() == days; });
}

std::optional<std::vector<EventUserModel>> EventRanking::ReadBoard(std::string_view text, std::string_view source) {
    DataReponse data;
    if (text.empty() || !ParseRecord(text, data, source)) return std::nullopt;
    return Checked(std::move(data), source);
}

std::optional<std::vector<EventUserModel>> EventRanking::ReadAnswer(std::string_view body, std::string_view source,
                                                                     std::string* dataJson) {
    nlohmann::json doc;
    if (body.empty() || !ParseJson(body, doc, source)) return std::nullopt;
    auto data = doc.is_object() ? doc.find("data") : doc.end();
    // An answer that is an array, or whose data is null, stops here instead of being read as a
    // record.
    if (!doc.is_object() || data == doc.end() || !data->is_object()) {
        Log::Warn(kTag, source, ": the answer has no data object; not used");
        return std::nullopt;
    }
    DataReponse read;
    FromJson(*data, read);
    auto lines = Checked(std::move(read), source);
    // dataJson is written only for a usable board, otherwise the caller's string stays as it was.
    // The text is dumped from the same record type that ReadBoard parses, and the lines are copied
    // into it because they are also returned.
    if (lines && dataJson) {
        DataReponse kept{*lines};
        *dataJson = DumpRecord(kept);
    }
    return lines;
}

EventUserModel EventRanking::PlayerLine(const std::vector<EventUserModel>& rivals, const std::string& name, int32_t total) {
    EventUserModel line;
    line.name = name;
    line.avatar = "blank-picture-holder";
    line.isPlayer = true;
    // Without rivals the line still gets one score, so it has a day to show. With rivals of three
    // days and a total of 40 it holds 40, 40, 40.
    line.scores.assign(rivals.empty() ? 1 : rivals.front().scores.size(), total);
    return line;
}

int32_t EventRanking::ClampDay(const std::vector<EventUserModel>& lines, int32_t day) {
    // A first line without scores gives -1 here, and std::clamp is undefined when the upper bound
    // lies below the lower, hence the max with 0. With 7 days, day 9 becomes 6 and day -1 becomes
    // 0.
    const int32_t last = lines.empty() ? 0 : static_cast<int32_t>(lines.front().scores.size()) - 1;
    return std::clamp(day, 0, std::max(last, 0));
}

std::vector<EventUserModel> EventRanking::Order(std::vector<EventUserModel> lines, int32_t day) {
    const auto d = static_cast<size_t>(ClampDay(lines, day));
    // The day was clamped against the first line only, so a shorter line counts as 0 rather than
    // being read past its end.
    auto total = [d](const EventUserModel& l) { return d < l.scores.size() ? l.scores[d] : 0; };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const EventUserModel& a, const EventUserModel& b) { return total(a) > total(b); });
    // 100 rivals and the player make 101 lines. With the player at index 40, the line at index 100
    // is dropped; with the player at index 100, nothing is dropped and the player's row survives.
    if (lines.size() > kBoardSize) {
        auto player = std::find_if(lines.begin(), lines.end(), [](const EventUserModel& l) { return l.isPlayer; });
        if (player != lines.end() && static_cast<size_t>(player - lines.begin()) < kBoardSize)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kBoardSize));
    }
    return lines;
}

// Equal totals stay ahead of the player. For totals 10, 20, 30 and a score of 20, the reversed
// list is 30, 20, 10, the first lower total sits at index 2, and the rank is 3.
std::optional<int32_t> EventRanking::FinalRank(const std::vector<int32_t>& ascending, int32_t score) {
    std::vector<int32_t> highest(ascending.rbegin(), ascending.rend());
    for (size_t i = 0; i < highest.size(); ++i)
        if (highest[i] < score) return static_cast<int32_t>(i) + 1;
    return std::nullopt;
}

std::string EventRanking::Place(int32_t rank) {
    switch (rank) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return std::to_string(rank) + "th";
    }
}

// Leftover seconds are cut off, not rounded: 93784 gives "01d 02h 03m".
std::string EventRanking::DaysHoursMinutes(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    char text[48];
    std::snprintf(text, sizeof text, "%02lldd %02lldh %02lldm", static_cast<long long>(seconds / 86400),
                  static_cast<long long>(seconds / 3600 % 24), static_cast<long long>(seconds / 60 % 60));
    return text;
}

// The format switches at exactly one day: 86399 gives "23h 59m" and 86400 gives "01d 00h".
std::string EventRanking::ShortSpan(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    char text[48];
    if (seconds >= 86400)
        std::snprintf(text, sizeof text, "%02lldd %02lldh", static_cast<long long>(seconds / 86400),
                      static_cast<long long>(seconds / 3600 % 24));
    else
        std::snprintf(text, sizeof text, "%02lldh %02lldm", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60));
    return text;
}

std::string EventRanking::Date(int64_t unix) {
    const CivilTime c = CivilFromUnix(unix);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.day, c.month, c.year);
    return text;
}

}  // namespace vestara
