/*
 * Turns one text line into one JSON answer. The first word picks a handler from the command table
 * and the rest of the line is handed to it; the handler then works on the runtime through the
 * driver's frame, canvas and node helpers. Every frame run here has the same length, so game time
 * depends on the frames asked for and not on the wall clock. Nodes are addressed in two ways: one
 * node by path or bare name, or a list of paths by pattern, matched level by level while the tree
 * is walked.
 */
#include "app/Driver.h"

#include <cmath>
#include <exception>
#include <istream>
#include <ostream>

#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

using json = nlohmann::json;
using namespace driver;

namespace {

constexpr const char* kTag = "driver";

// A name segment with '*' (any run of characters) and '?' (one character).
bool GlobMatch(std::string_view pattern, std::string_view name) {
    // Greedy matching with a single point of return: star is the last '*' met and mark is where
    // its run currently ends. On a mismatch that '*' swallows one more character and matching
    // resumes behind it. For "a*c" against "abcc" the run grows from "" to "b" and then "bc",
    // after which the last 'c' ends both strings.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only trailing '*' may be left over, as they match nothing; "ab?" against "ab" fails here
    // because '?' needs a character.
    return p == pattern.size();
}

// Matching a path against a pattern of segments as a set of pattern positions that the levels
// read so far can have reached (each position at most once, so any number of "**" segments cost
// one pass per level). A "**" segment matches zero or more whole levels.
class SegmentMatcher {
public:
    explicit SegmentMatcher(const std::vector<std::string>& pattern) : pattern_(pattern) {}

    // The positions before any level is read.
    std::vector<char> Start() const {
        std::vector<char> at(pattern_.size() + 1, 0);
        at[0] = 1;
        Close(at);
        return at;
    }
    // The positions after one more level named name.
    std::vector<char> Step(const std::vector<char>& at, std::string_view name) const {
        std::vector<char> next(pattern_.size() + 1, 0);
        for (size_t i = 0; i < pattern_.size(); ++i) {
            if (!at[i]) continue;
            if (IsAnyLevels(i)) {
                next[i] = 1;  // one more level inside the "**"
            } else if (GlobMatch(pattern_[i], name)) {
                next[i + 1] = 1;
            }
        }
        Close(next);
        return next;
    }
    bool Matched(const std::vector<char>& at) const { return at[pattern_.size()] != 0; }
    // With no position left, further steps stay empty, so nothing deeper can match either.
    bool Dead(const std::vector<char>& at) const {
        for (char c : at)
            if (c) return false;
        return true;
    }

private:
    bool IsAnyLevels(size_t i) const { return pattern_[i] == "**"; }
    // A "**" may match no level: the position after it is reached with it.
    void Close(std::vector<char>& at) const {
        // Ascending order matters: a position opened by one "**" is seen by the next, so a row of
        // them is closed in one pass.
        for (size_t i = 0; i < pattern_.size(); ++i)
            if (at[i] && IsAnyLevels(i)) at[i + 1] = 1;
    }

    // Borrowed, not copied: the split pattern has to outlive the matcher.
    const std::vector<std::string>& pattern_;
};

// Visits a node before its children and stops at the first one fn accepts. A node about to be
// destroyed hides its whole subtree.
template <class Fn>
bool DepthFirst(Node* node, const Fn& fn) {
    if (node->PendingDestroy()) return false;
    if (fn(node)) return true;
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (DepthFirst(node->Child(i), fn)) return true;
    return false;
}

}  // namespace

// A frame length that is zero, negative, infinite or not a number becomes 1/60, because FramesFor
// divides by it and each tick advances by it.
Driver::Driver(Runtime& runtime, double frameDt)
    : runtime_(runtime),
      frameDt_(frameDt > 0 && std::isfinite(frameDt) ? frameDt : 1.0 / 60.0),
      commands_(std::make_unique<DriverCommands>()) {
    DriverCommands& table = *commands_;
    AddTimeCommands(table);
    AddInputCommands(table);
    AddNodeCommands(table);
    AddSceneCommands(table);
    AddPrefCommands(table);
    AddDeviceCommands(table);
    AddServerTimeCommands(table);
    AddEventCommands(table);
    AddAudioCommands(table);
    AddMatchCommands(table);
    AddAdCommands(table);
    AddProfileCommands(table);
    AddSettingsCommands(table);
    AddSocialCommands(table);
    AddEventsCommands(table);
    AddItemListCommands(table);
    // The usages are read when help is asked, so commands added after this one, such as quit, are
    // listed too.
    table.Add("help", {"help"}, [this](Driver&, std::string_view) {
        return json{{"ok", true}, {"commands", commands_->Usages()}};
    });
    table.Add("quit", {"quit"}, [](Driver& d, std::string_view) {
        d.RequestQuit();
        return Ok();
    });
}

Driver::~Driver() = default;

// A handler gets only what follows its name. An exception becomes an error answer, so the caller
// still receives one JSON object per line.
std::string Driver::Handle(std::string_view line) {
    json answer;
    try {
        // Only the line end goes: a string value may end in spaces.
        std::string_view rest = WithoutLineEnd(line);
        std::string_view name = NextWord(rest);
        if (name.empty()) {
            answer = Fail("empty command");
        } else if (const DriverCommand* command = commands_->Find(name)) {
            answer = command->handler(*this, rest);
        } else {
            answer = Fail("unknown command '" + std::string(name) + "' (try 'help')");
        }
    } catch (const std::exception& e) {
        // Nothing a script sends may take the game down.
        Log::Error(kTag, "command failed: ", e.what());
        answer = Fail(std::string("internal error: ") + e.what());
    }
    // Indent -1 keeps the answer on one line. Invalid UTF-8 is replaced rather than thrown on,
    // which matters because this call stands outside the try block.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // quit_ is tested before reading, so no line after "quit" is consumed, while "quit" itself has
    // already been answered.
    while (!quit_ && std::getline(in, line)) {
        out << Handle(line) << '\n';
        out.flush();
        if (runtime_.GetDevice().quitRequested) {
            Log::Info(kTag, "the game asked to quit");
            break;
        }
    }
    return 0;
}

// --- frames -------------------------------------------------------------------------------------

double Driver::GameTime() const { return runtime_.GetClock().GameTime(); }

// The small allowance absorbs rounding in the division: 6.0000000001 frames count as 6 and not 7,
// while 6.5 still becomes 7.
int64_t Driver::FramesFor(double seconds) const {
    return static_cast<int64_t>(std::ceil(seconds / frameDt_ - 1e-6));
}

// The quit request is looked at before each tick, so the frame that raised it is counted and the
// result may be less than asked. Zero or a negative count runs nothing.
int64_t Driver::RunFrames(int64_t frames) {
    int64_t ran = 0;
    for (; ran < frames; ++ran) {
        if (runtime_.GetDevice().quitRequested) break;
        runtime_.Tick(frameDt_);
    }
    return ran;
}

bool Driver::RunUntil(const std::function<bool()>& done, double seconds) {
    int64_t budget = FramesFor(seconds);
    // The condition is tested before the budget, so one that comes true in the last allowed frame
    // still succeeds. A budget of 3 frames means up to 4 calls of done.
    for (int64_t ran = 0; !done(); ++ran) {
        if (ran >= budget || runtime_.GetDevice().quitRequested) return false;
        runtime_.Tick(frameDt_);
    }
    return true;
}

bool Driver::OnCanvas(Vec2 p) {
    const Vec2 canvas = runtime_.GetDevice().CanvasSize();
    return p.x >= 0 && p.x <= canvas.x && p.y >= 0 && p.y <= canvas.y;
}

std::string Driver::CanvasText() {
    const Vec2 canvas = runtime_.GetDevice().CanvasSize();
    return text::Shortest(canvas.x) + " x " + text::Shortest(canvas.y);
}

// --- nodes --------------------------------------------------------------------------------------

Node* Driver::Resolve(std::string_view ref) {
    ref = Trim(ref);
    if (ref.empty()) return nullptr;
    if (ref.find('/') != std::string_view::npos) {
        // A leading slash forces path addressing, so "/Root" means the root itself and never some
        // other node with that name.
        if (ref.front() == '/') ref.remove_prefix(1);
        if (ref.empty() || ref.back() == '/') return nullptr;
        Node* n = runtime_.FindPath(ref);
        return n && !n->PendingDestroy() ? n : nullptr;
    }
    auto shownNamed = [&](Node* n) { return n->Name() == ref && n->ActiveInHierarchy() && !n->PendingDestroy(); };
    // Front to back through what is drawn, each drawn node then its ancestors.
    const auto& items = runtime_.CurrentDrawList().Items();
    // The last item drawn is in front, hence the reverse walk. Climbing to the ancestors finds a
    // named container that draws nothing itself through a drawn child.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        for (Node* n = it->node; n; n = n->Parent())
            if (shownNamed(n)) return n;
    Node* found = nullptr;
    auto search = [&](auto pred) {
        for (auto& root : runtime_.Roots())
            if (DepthFirst(root.get(), [&](Node* n) {
                    if (!pred(n)) return false;
                    found = n;
                    return true;
                }))
                return true;
        return false;
    };
    // Nodes that are active but have nothing in the draw list come next; hidden ones are accepted
    // only when no shown node has the name.
    if (search(shownNamed)) return found;
    if (search([&](Node* n) { return n->Name() == ref; })) return found;
    return nullptr;
}

bool Driver::PathMatches(std::string_view pattern, std::string_view path) {
    std::vector<std::string> pat = text::Split(pattern, '/');
    SegmentMatcher matcher(pat);
    std::vector<char> at = matcher.Start();
    for (const std::string& name : text::Split(path, '/')) at = matcher.Step(at, name);
    return matcher.Matched(at);
}

std::vector<std::string> Driver::Find(std::string_view pattern) const {
    std::vector<std::string> pat = text::Split(pattern, '/');
    SegmentMatcher matcher(pat);
    std::vector<std::string> paths, names;
    // Walk with the path and the matcher's positions carried down, so each node costs one step;
    // a subtree no position reaches is skipped.
    std::function<void(Node*, const std::vector<char>&)> visit = [&](Node* n, const std::vector<char>& above) {
        if (n->PendingDestroy()) return;
        std::vector<char> at = matcher.Step(above, n->Name());
        if (matcher.Dead(at)) return;
        // The early returns above come before this push, so each push meets its pop and names
        // holds exactly the path to the current node.
        names.push_back(n->Name());
        // Siblings sharing a name yield the same path more than once.
        if (matcher.Matched(at)) paths.push_back(text::Join(names, "/"));
        for (size_t i = 0; i < n->ChildCount(); ++i) visit(n->Child(i), at);
        names.pop_back();
    };
    const std::vector<char> start = matcher.Start();
    for (auto& root : runtime_.Roots()) visit(root.get(), start);
    return paths;
}

}  // namespace vestara
