#include "app/bot/BotScreens.h"

#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/Bot.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

using json = nlohmann::json;

namespace {

const std::string kHome = "MainMenu/home/";
const std::string kSearch = kHome + "findCompetitorPanel/content/";
const std::string kMatch = "GamePlay/gameplay/rayCast/";
const std::string kSafe = kMatch + "panelSafe/";
const std::string kClothes = kSafe + "listItemTab/";
const std::string kMakeup = kSafe + "makeupTab/";
const std::string kResult = kMatch + "popupResult/content/";
const std::string kGift = kResult + "giftBox/";

constexpr int kMaxDressTries = 3;
constexpr int kMaxScrolls = 12;
constexpr double kScrollStep = 300;  // design pixels a drag moves the list

// A handler that taps one button whenever it is shown.
Bot::Handler TapWhenShown(std::string name, std::string button) {
    return {std::move(name), [button](Bot& b) { return b.Shown(button); }, [button](Bot& b) {
                b.Tap(button);
                b.Step(0.4);
            }};
}

// The whole number in a text such as "+1,250" or "x3" (0 when none).
int64_t NumberIn(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    auto parsed = text::ParseInt64(digits);
    return parsed ? *parsed : 0;
}

// Direct children of a row named type<id>, as the driver finds them.
std::vector<std::string> Buttons(Bot& b, const std::string& row) {
    std::vector<std::string> out;
    for (const std::string& path : b.Find(row + "type*"))
        if (path.find('/', row.size()) == std::string::npos) out.push_back(path);
    return out;
}

std::vector<BotItem> ReadItems(const json& answer) {
    std::vector<BotItem> items;
    if (!answer["items"].is_array()) return items;
    for (const json& e : answer["items"]) {
        BotItem item;
        item.cell = e.value("cell", 0);
        item.item = e.value("item", 0);
        item.price = e.value("price", 0);
        item.gems = e.value("unit", std::string()) == "gems";
        if (e["score"].is_number()) item.score = e["score"].get<float>();
        item.worn = e.value("worn", false);
        item.locked = e.value("locked", false);
        items.push_back(item);
    }
    return items;
}

// Brings cell index of the list into view by dragging the list as a finger would, along the
// list's own direction (read from where two cells stand).
bool ScrollTo(Bot& b, const std::string& list, int index) {
    const std::string cell = list + "/cell" + std::to_string(index);
    for (int i = 0; i < kMaxScrolls; ++i) {
        json view = b.Ask("node " + list);
        std::map<int, std::pair<double, double>> shown;  // cell index -> centre
        for (const std::string& path : b.Find(list + "/cell*")) {
            const std::string name = path.substr(path.rfind('/') + 1);
            if (name == "cellSpare" || path.find('/', list.size() + 1) != std::string::npos) continue;
            json node = b.Ask("node " + path);
            if (node.value("shown", false) && node.value("on_canvas", false))
                shown[static_cast<int>(NumberIn(name))] = {node.value("x", 0.0), node.value("y", 0.0)};
        }
        if (shown.empty()) return false;
        bool horizontal = false;
        if (shown.size() >= 2) {
            auto first = shown.begin()->second, second = std::next(shown.begin())->second;
            horizontal = std::abs(first.first - second.first) > std::abs(first.second - second.second);
        }
        if (auto it = shown.find(index); it != shown.end()) {
            // Near the list's middle, so the whole cell takes the tap.
            const double off = horizontal ? it->second.first - view.value("x", 0.0) : it->second.second - view.value("y", 0.0);
            if (std::abs(off) < 260) return true;
        }
        // A later cell: the finger moves up (or left), towards the list's end.
        const double move = index >= shown.begin()->first ? -kScrollStep : kScrollStep;
        if (!b.Drag(list, horizontal ? move : 0, horizontal ? 0 : move)) return b.Shown(cell);
        b.Step(0.3);
    }
    return b.Shown(cell);
}

// Pays for the item just tried on as the policy says; false when it was not paid for.
bool PayFor(Bot& b, const BotItem& item, bool makeup) {
    const std::string offer = makeup ? kMakeup + "popupBuy/" : kSafe + "popupComfirm/";
    if (!b.Until(offer + (item.gems ? "objItemHard/buttonBuyHard" : "objItemSoft/buttonBuy"), 1.5)) {
        Log::Debug("bot", "no offer came for item ", item.item);
        return false;
    }
    const BotWallet wallet = b.Wallet();
    const BotPay pay = b.Policy().Pay(item, wallet);
    BotPurchase purchase{item.item, item.price, item.gems, pay == BotPay::Hire};
    if (pay == BotPay::Buy) {
        if (!b.Tap(offer + (item.gems ? "objItemHard/buttonBuyHard" : "objItemSoft/buttonBuy"))) return false;
        b.Step(0.5);
    } else if (pay == BotPay::Hire) {
        if (!b.Shown(offer + "objItemSoft/buttonHire") || !b.Tap(offer + "objItemSoft/buttonHire")) return false;
        b.Step(0.2);
        if (!b.WatchAd()) return false;
        b.Step(0.5);
    } else {
        return false;
    }
    b.Match().purchases.push_back(purchase);
    return true;
}

// The categories that take each other off (the task file's first three).
constexpr int kSetCategory = 0, kTopCategory = 1, kBottomCategory = 2;

bool AnyWorn(const std::vector<BotItem>& items) {
    for (const BotItem& item : items)
        if (item.worn) return true;
    return false;
}

// Whether the outfit settled on (or what is already on, when the look is being filled) keeps the
// bot out of this category: a set it wears is not taken off for a top, nor a top and a bottom for
// a set.
bool OutfitKeepsOut(const BotMatch& match, int category, bool fill) {
    const bool pairPart = category == kTopCategory || category == kBottomCategory;
    if (category != kSetCategory && !pairPart) return false;
    if (fill) return pairPart ? match.setOn : (match.topOn || match.bottomOn);
    if (match.outfit == BotMatch::Outfit::Set) return pairPart;
    if (match.outfit == BotMatch::Outfit::TopAndBottom) return category == kSetCategory;
    return false;
}

// What the bot left on in an outfit category (putting one part on takes the other outfit off).
void NoteOutfit(BotMatch& match, int category, bool worn) {
    if (category == kSetCategory) {
        match.setOn = worn;
        if (worn) match.topOn = match.bottomOn = false;
    } else if (category == kTopCategory || category == kBottomCategory) {
        (category == kTopCategory ? match.topOn : match.bottomOn) = worn;
        if (worn) match.setOn = false;
    }
}

// Settles the dress set against a top with a bottom before anything is paid for: the three lists
// are looked at (a category button tapped, nothing tried on) and the policy decides.
void SettleOutfit(Bot& b, const std::vector<std::string>& buttons) {
    BotMatch& match = b.Match();
    if (match.outfit != BotMatch::Outfit::Unsettled) return;
    std::map<int, std::vector<BotItem>> lists;
    for (const std::string& button : buttons) {
        if (lists.size() == 3) break;
        if (!b.Shown(button) || !b.Tap(button)) continue;
        b.Step(0.5);
        json answer = b.Ask("items");
        if (!answer.value("ok", false)) continue;
        const int category = answer.value("category", -1);
        if (category == kSetCategory || category == kTopCategory || category == kBottomCategory) {
            lists[category] = ReadItems(answer);
            NoteOutfit(match, category, AnyWorn(lists[category]));
        }
    }
    const bool set = b.Policy().WearsSet(lists[kSetCategory], lists[kTopCategory], lists[kBottomCategory], b.Wallet(), b.Random());
    match.outfit = set ? BotMatch::Outfit::Set : BotMatch::Outfit::TopAndBottom;
    Log::Debug("bot", "outfit: ", set ? "the dress set" : "a top and a bottom");
}

// One category: its button, the list it shows, the policy's choice, the cell tapped, the payment.
// fill: the look was refused as not whole; only a category with nothing on gets its best free item.
void DressCategory(Bot& b, const std::string& button, bool makeup, bool fill) {
    if (!b.Shown(button)) return;
    if (!b.Tap(button)) return;
    b.Step(0.5);
    json answer = b.Ask("items");
    if (!answer.value("ok", false)) return;
    const int category = answer.value("category", -1);
    if (!makeup && OutfitKeepsOut(b.Match(), category, fill)) return;
    const std::string list = answer.value("list", std::string());
    std::vector<BotItem> items = ReadItems(answer);
    // What was paid for in this match stays on (an accessory shows in its own list and in the
    // combined one: a second pick there would take it off again).
    for (const BotItem& item : items)
        for (const BotPurchase& paid : b.Match().purchases)
            if (item.worn && item.item == paid.item) return;
    std::optional<size_t> choice;
    if (!fill) choice = b.Policy().Choose(items, b.Wallet(), b.Random());
    const bool anyWorn = AnyWorn(items);
    if (!choice && !anyWorn) {
        // Nothing on in this category: the best free item, as a player must dress.
        std::optional<size_t> best;
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].locked && items[i].price <= 0 &&
                (!best || items[i].score.value_or(-1) > items[*best].score.value_or(-1)))
                best = i;
        choice = best;
    }
    if (!choice) return;
    const BotItem item = items[*choice];
    Log::Debug("bot", "category ", category, ": item ", item.item, " at cell ", item.cell, " (price ",
               item.price, item.gems ? " gems" : " cash", ")");
    if (!ScrollTo(b, list, item.cell)) {
        b.Say("cell " + std::to_string(item.cell) + " of " + list + " never came into view");
        return;
    }
    const std::string cell = list + "/cell" + std::to_string(item.cell);
    if (!b.Tap(cell)) return;
    b.Step(0.4);
    if (item.price > 0 && !PayFor(b, item, makeup)) {
        // Not paid for: taken off again (an unpaid item cannot be submitted); the offer goes with it.
        if (!makeup && b.Shown(kSafe + "popupComfirm/btnClose")) {
            b.Tap(kSafe + "popupComfirm/btnClose");
            b.Step(0.4);
        }
        json now = b.Ask("items");
        for (const BotItem& again : ReadItems(now))
            if (again.item == item.item && again.worn && again.price > 0 && b.Shown(cell)) {
                b.Tap(cell);
                b.Step(0.4);
            }
    }
    if (!makeup) NoteOutfit(b.Match(), category, AnyWorn(ReadItems(b.Ask("items"))));
}

// The whole look: every clothes category, then the make-up in the face view, then submit.
void Dress(Bot& b) {
    if (!b.Match().active) b.MatchStarted();
    BotMatch& match = b.Match();
    // The screen takes touches once its intro is over (its category row in place): until then a
    // tap reaches nothing.
    const std::vector<std::string> clothes = Buttons(b, kClothes + "clothesTypeRow/content/");
    if (clothes.empty() || !b.Shown(clothes.front()) || !b.Tap(clothes.front(), true)) {
        b.Step(0.3);
        return;
    }
    ++match.dressTries;
    const bool fill = match.dressTries > 1;
    if (match.dressTries <= kMaxDressTries) {
        if (!b.Shown(kClothes + "list") && b.Shown(kMakeup + "btnBackMakeup")) {
            b.Tap(kMakeup + "btnBackMakeup");
            b.Step(0.8);
        }
        if (!fill) SettleOutfit(b, clothes);
        for (const std::string& button : clothes) DressCategory(b, button, false, fill);
        if (b.Shown(kSafe + "btnMakeup") && b.Tap(kSafe + "btnMakeup")) {
            b.Step(0.8);
            for (const std::string& button : Buttons(b, kMakeup + "makeupTypeRow/content/")) DressCategory(b, button, true, fill);
            if (b.Shown(kMakeup + "btnBackMakeup")) {
                b.Tap(kMakeup + "btnBackMakeup");
                b.Step(0.8);
            }
        }
    }
    match.dressed = b.Shown(kSafe + "btnSubmit") && b.Tap(kSafe + "btnSubmit");
    b.Step(0.5);
}

// The first match's hand: the control under it (a cell, a category button, make-up, back or submit).
void FollowHand(Bot& b) {
    b.Step(0.3);
    json hand = b.Ask("node handTUT");
    if (!hand.value("shown", false)) return;
    std::vector<std::string> candidates = {kSafe + "btnMakeup", kMakeup + "btnBackMakeup", kSafe + "btnSubmit"};
    for (const std::string& pattern : {kClothes + "list/cell*", kMakeup + "list/cell*", kClothes + "clothesTypeRow/content/type*",
                                       kMakeup + "makeupTypeRow/content/type*"})
        for (const std::string& path : b.Find(pattern)) candidates.push_back(path);
    for (const std::string& path : candidates) {
        json node = b.Ask("node " + path);
        if (!node.value("shown", false)) continue;
        if (std::abs(node.value("x", 0.0) - hand.value("x", 0.0)) < 1 && std::abs(node.value("y", 0.0) - hand.value("y", 0.0)) < 1) {
            if (!b.Match().active) b.MatchStarted();
            if (path == kSafe + "btnSubmit") b.Match().dressed = true;
            b.Tap(path);
            b.Step(0.2);
            return;
        }
    }
    b.Say("the tutorial's hand points at nothing the bot can tap");
}

// The result: read the outcome and the reward, multiply it as the policy says, claim.
void PlayResult(Bot& b) {
    BotMatch& match = b.Match();
    if (!match.active) b.MatchStarted();
    if (!match.judged) {
        b.Step(2.5);  // the reward counts up
        json score = b.Ask("score");
        match.player = score.value("player", 0.0);
        match.competitor = score.value("competitor", 0.0);
        match.worn.clear();
        if (score["player_items"].is_object())
            for (const auto& [type, id] : score["player_items"].items()) match.worn[type] = id.get<int32_t>();
        match.result = b.Text(kResult + "trophyGain/txtTrophy") == "+1" ? "win" : "lose";
        match.reward = NumberIn(b.Text(kResult + "body/reward/txtReward"));
        match.judged = true;
    }
    const std::string x = kResult + "body/btnX3";
    if (!match.multiplyTried && b.Shown(x)) {
        match.multiplyTried = true;
        const bool free = b.Shown(x + "/noAdMark");
        const bool viaAd = b.Shown(x + "/adMark") && b.Policy().WatchesAds() && b.Ask("ads").value("ready", false);
        if ((free && b.Policy().UsesFreeMultiplier()) || viaAd) {
            if (b.Tap(x)) {
                b.Step(0.2);
                if (viaAd) b.WatchAd();
                b.Step(2.5);
                const int64_t multiplied = NumberIn(b.Text(kResult + "body/reward/txtReward"));
                if (match.reward > 0 && multiplied > match.reward)
                    match.multiplier = static_cast<int>(std::lround(static_cast<double>(multiplied) / match.reward));
            }
        }
    }
    if (b.Shown(kResult + "body/btnClose")) {
        b.Tap(kResult + "body/btnClose");
        match.claimed = true;
        b.Step(0.8);
    }
}

// A won match's gift box: opened or filled by an ad when the policy watches them, else left.
void PlayGiftBox(Bot& b) {
    BotMatch& match = b.Match();
    if (b.Shown(kGift + "btnClaim")) {
        b.Tap(kGift + "btnClaim");
        b.Step(2);
        return;
    }
    const bool ads = b.Policy().WatchesAds() && b.Ask("ads").value("ready", false);
    if (ads && b.Shown(kGift + "btnOpenGift")) {
        if (b.Tap(kGift + "btnOpenGift")) b.WatchAd();
        b.Step(1);
        return;
    }
    if (ads && !match.giftIncreased && b.Shown(kGift + "btnIncrease")) {
        match.giftIncreased = true;
        if (b.Tap(kGift + "btnIncrease")) b.WatchAd();
        b.Step(1);
        return;
    }
    for (const char* leave : {"btnContinue", "btnNoThanks"})
        if (b.Shown(kGift + leave)) {
            b.Tap(kGift + leave);
            b.Step(0.5);
            return;
        }
    b.Step(0.5);
}

bool GiftBoxShown(Bot& b) {
    for (const char* button : {"btnClaim", "btnOpenGift", "btnIncrease", "btnContinue", "btnNoThanks"})
        if (b.Shown(kGift + button)) return true;
    return false;
}

// The shop: the free video's cash or gems once a day when the policy watches ads; back out.
void PlayShop(Bot& b, const std::string& shop) {
    b.Step(0.5);
    const std::string watch = shop + "content/freeSection/btnWatch";
    if (b.Policy().WatchesAds() && !b.DoneToday("shop") && b.Shown(watch) && b.Ask("ads").value("ready", false)) {
        b.MarkDoneToday("shop");
        if (b.Tap(watch)) b.WatchAd();
        b.Step(1);
    }
    b.MarkDoneToday("shop");
    b.Back();
    b.Step(0.5);
    if (b.Shown(shop + "content/btnClose")) b.Tap(shop + "content/btnClose");
    b.Step(0.3);
}


// The first shown node of a pattern (find's ** reaches any depth), or empty.
std::string FirstShown(Bot& b, const std::string& pattern) {
    for (const std::string& path : b.Find(pattern))
        if (b.Shown(path)) return path;
    return {};
}

bool AdsOn(Bot& b) { return b.Policy().WatchesAds() && b.Ask("ads").value("ready", false); }

// Taps a button and, when it started an ad, waits the ad through.
void TapForAd(Bot& b, const std::string& button) {
    if (b.Tap(button)) {
        b.Step(0.3);
        b.WatchAd();
    }
    b.Step(0.8);
}

// The login calendar: the day to claim, the next day by ad when the policy watches, else closed.
void PlayDailyLogin(Bot& b) {
    const std::string days = kHome + "popupDailyLogin/content/days/day";
    b.Step(0.5);
    if (!b.DoneToday("login")) {
        b.MarkDoneToday("login");
        for (int i = 0; i < 7; ++i)
            if (b.Shown(days + std::to_string(i) + "/hand") && b.Tap(days + std::to_string(i))) {
                b.Step(0.8);
                return;
            }
    }
    if (!b.DoneToday("login-ad") && AdsOn(b)) {
        b.MarkDoneToday("login-ad");
        for (int i = 0; i < 7; ++i)
            if (b.Shown(days + std::to_string(i) + "/ad")) {
                TapForAd(b, days + std::to_string(i));
                return;
            }
    }
    b.Tap(kHome + "popupDailyLogin/content/btnClose");
    b.Step(0.5);
}

// A claimed day's popup: doubled by an ad when the policy watches, else the plain claim.
void PlayClaimReward(Bot& b) {
    const std::string c = kHome + "popupClaimReward/content/";
    b.Step(0.4);
    if (b.Shown(c + "btnX2") && AdsOn(b))
        TapForAd(b, c + "btnX2");
    else
        b.Tap(c + "btnClaim");
    b.Step(0.8);
}

// The missions: every claimable row, the special match when it is ready, else closed.
void PlayMissions(Bot& b) {
    const std::string m = kHome + "dailyMissionPanel/content/missionPanel/";
    b.Step(0.5);
    for (int i = 0; i < 6; ++i) {
        const std::string claim = m + "list/row" + std::to_string(i) + "/btnClaim";
        if (b.Shown(claim) && b.Tap(claim)) b.Step(1);
    }
    if (b.Shown(m + "special/btnClaim") && !b.DoneToday("special")) {
        b.MarkDoneToday("special");
        if (b.Tap(m + "special/btnClaim")) {
            b.Step(1);
            return;
        }
    }
    b.Tap(kHome + "dailyMissionPanel/content/btnClose");
    b.Step(0.5);
}

// The wheel: the free spin, one more for an ad when the policy watches, then closed.
void PlaySpin(Bot& b) {
    const std::string w = kHome + "popupDailySpin/content/";
    b.Step(0.5);
    b.MarkDoneToday("spin");
    if (b.Shown(w + "btnSpin") && b.Tap(w + "btnSpin")) {
        b.Step(5);
        return;
    }
    if (!b.DoneToday("spin-ad") && b.Shown(w + "btnSpinAds") && AdsOn(b)) {
        b.MarkDoneToday("spin-ad");
        TapForAd(b, w + "btnSpinAds");
        b.Step(5);
        return;
    }
    b.Tap(w + "btnClose");
    b.Step(0.5);
}

// The flash sale: its videos watched when the policy watches ads, else closed.
void PlaySale(Bot& b) {
    const std::string s = kHome + "popupSaleoff/content/";
    b.Step(0.5);
    if (!b.DoneToday("sale-watched") && b.Shown(s + "action/btnWatch") && AdsOn(b)) {
        for (int i = 0; i < 3 && b.Shown(s + "action/btnWatch") && AdsOn(b); ++i) TapForAd(b, s + "action/btnWatch");
        b.MarkDoneToday("sale-watched");
    }
    b.Tap(s + "btnClose");
    b.Step(0.5);
}

// The road map: every reachable box claimed (brought into view first), then closed.
void PlayRoadMap(Bot& b) {
    const std::string view = kHome + "roadMapPanel/panelSafe/roadMapView";
    b.Step(0.8);
    std::set<std::string> tried;
    for (int round = 0; round < 20; ++round) {
        std::string claim;
        for (const std::string& path : b.Find(view + "/cell*/part*/btnClaim"))
            if (!tried.count(path) && b.Ask("node " + path).value("shown", false)) {
                claim = path;
                break;
            }
        if (claim.empty()) break;
        tried.insert(claim);
        const std::string cell = claim.substr(view.size() + 1, claim.find('/', view.size() + 1) - view.size() - 1);
        if (ScrollTo(b, view, static_cast<int>(NumberIn(cell))) && b.Shown(claim) && b.Tap(claim)) b.Step(1.5);
    }
    b.Tap(kHome + "roadMapPanel/panelSafe/header/btnClose");
    b.Step(0.5);
}

// The rating prompt: answered (yes or no by the bot's draw), then put off.
void PlayRateUs(Bot& b, const std::string& root) {
    b.Step(0.4);
    const std::string step1 = FirstShown(b, root + "popupRateStep1/**/" + (b.Random().Below(2) ? "btnYes" : "btnNo"));
    if (!step1.empty()) {
        b.Tap(step1);
        b.Step(0.6);
        return;
    }
    for (const char* leave : {"btnLater", "btnClose"}) {
        const std::string button = FirstShown(b, root + "**/" + leave);
        if (!button.empty()) {
            b.Tap(button);
            b.Step(0.6);
            return;
        }
    }
    b.Back();
    b.Step(0.5);
}

// The price on a join or play button, and whether the policy pays it.
bool Affords(Bot& b, const std::string& priceText, bool gems) {
    const int64_t price = NumberIn(b.Text(priceText));
    const BotWallet wallet = b.Wallet();
    if (price <= 0) return true;
    if (b.Policy().Name() == "frugal") return false;
    return gems ? wallet.gems >= price : wallet.cash >= price;
}

// An event's panel: assets downloaded, joined when the policy can pay (or by ad), a match played.
void PlayEventPanel(Bot& b) {
    const std::string e = kHome + "eventMenu/eventPanel/content/";
    const std::string f = e + "functionalButton/";
    b.Step(0.6);
    const std::string download = b.Text(e + "downloadButton/title");
    const std::string event = b.Text(e + "textTitle");
    if (b.Shown(e + "downloadButton") && download.find("Success") == std::string::npos &&
        download.find("Downloading") == std::string::npos && download.find("Fetching") == std::string::npos &&
        !b.DoneToday("event-download " + event + " " + download)) {
        b.MarkDoneToday("event-download " + event + " " + download);
        b.Tap(e + "downloadButton");
        b.Step(3);
        return;
    }
    if (download.find("Downloading") != std::string::npos || download.find("Fetching") != std::string::npos) {
        b.Step(2);
        return;
    }
    // Once the pictures are in, the join or play buttons grow in.
    for (double waited = 0; waited < 2 && !b.Shown(f + "joinBlock/btnJoin") && !b.Shown(f + "playBlock/btnPlay"); waited += 0.25)
        b.Step(0.25);
    if (b.Shown(f + "joinBlock/btnJoin") && !b.DoneToday("event-join")) {
        b.MarkDoneToday("event-join");
        const bool gems = b.Shown(f + "joinBlock/btnJoin/objUnlockHardPriceIcon");
        if (Affords(b, f + "joinBlock/btnJoin/unlockPriceText", gems)) {
            if (b.Tap(f + "joinBlock/btnJoin")) b.EventJoined();
            b.Step(1);
            return;
        }
        if (b.Shown(f + "joinBlock/adRow/btnJoinAds") && AdsOn(b)) {
            TapForAd(b, f + "joinBlock/adRow/btnJoinAds");
            b.EventJoined();
            return;
        }
    }
    if (b.Shown(f + "playBlock/btnPlay") && b.WantsAnotherMatch() && b.EventMatchesToday() < 1) {
        if (Affords(b, f + "playBlock/btnPlay/boxPlayPrice/playPriceText", false) && b.Tap(f + "playBlock/btnPlay")) {
            b.EventMatchStarted();
            b.Step(1);
            return;
        }
        if (b.Shown(f + "playBlock/adRow/btnPlayAds") && AdsOn(b)) {
            b.EventMatchStarted();
            TapForAd(b, f + "playBlock/adRow/btnPlayAds");
            return;
        }
    }
    b.Tap(e + "btnClose");
    b.Step(0.5);
}

// The event list: the first live event's view, once a day; else closed.
void PlayEventList(Bot& b) {
    const std::string l = kHome + "eventMenu/listEventPanel/content/";
    b.Step(0.6);
    if (b.Shown(l + "offlinePopup/btnOk")) {
        b.Tap(l + "offlinePopup/btnOk");
        b.Step(0.4);
    }
    // Each live event's panel once a day (to join one, play one, fetch its pictures), until the
    // day's event match is played.
    if (b.EventMatchesToday() < 1)
        for (const std::string& view : b.Find(l + "element/list/cell*/activeThumb/btnView")) {
            if (b.DoneToday("event-view " + view) || !b.Shown(view)) continue;
            b.MarkDoneToday("event-view " + view);
            if (b.Tap(view)) {
                b.Step(1);
                return;
            }
        }
    b.MarkDoneToday("event-list");
    b.Tap(l + "btnClose");
    b.Step(0.5);
}
}  // namespace

void AddGameScreens(Bot& bot) {
    // Full-screen ads and their loading panel come over everything.
    bot.AddHandler({"ad", [](Bot& b) { return b.Shown("adRewarded") || b.Shown("LoadingAdPanel"); },
                    [](Bot& b) {
                        if (!b.WatchAd() && b.Shown("LoadingAdPanel/objCloseBtn")) b.Tap("LoadingAdPanel/objCloseBtn");
                        b.Step(0.3);
                    }});
    bot.AddHandler(TapWhenShown("consent", "Boot/consent/panel/consentAccept"));

    // Home popups.
    bot.AddHandler(TapWhenShown("exit-game", kHome + "popupExitGame/content/btnNo"));
    bot.AddHandler(TapWhenShown("offline", kHome + "offlinePopup/content/btnOk"));
    bot.AddHandler(TapWhenShown("item-data-null", kHome + "popupItemDataNull/content/btnHome"));
    // A required update has no close button: nothing goes on, so the run ends there (not stuck).
    bot.AddHandler({"update-required",
                    [](Bot& b) {
                        const std::string popup = kHome + "popupUpdateRequire/content/";
                        return b.Shown(popup + "btnUpdate") && !b.Shown(popup + "btnClose");
                    },
                    [](Bot& b) {
                        b.Step(0.5);  // the popup opens
                        const std::string popup = kHome + "popupUpdateRequire/content/";
                        if (b.Shown(popup + "btnClose")) return;
                        std::string words = b.Text(popup + "txtContent");
                        for (char& c : words)
                            if (c == '\n') c = ' ';
                        b.EndRun(Bot::kExitUpdateRequired, "the game requires an update before it goes on (\"" + words + "\"); the run ends here");
                    }});
    bot.AddHandler(TapWhenShown("update", kHome + "popupUpdateRequire/content/btnClose"));
    bot.AddHandler(TapWhenShown("change-topic", kHome + "findCompetitorPanel/popupChangeTopic/content/btnClose"));

    // An event's result comes over the daily popups that open with the home screen.
    // Its claim button acts once: a popup whose claim was taken is on its way out.
    bot.AddHandler({"event-result",
                    [](Bot& b) {
                        const std::string claim = FirstShown(b, kHome + "eventMenu/resultContainer/**/content/btnClaim");
                        return !claim.empty() && b.Ask("node " + claim).value("interactable", false);
                    },
                    [](Bot& b) {
                        const std::string claim = FirstShown(b, kHome + "eventMenu/resultContainer/**/content/btnClaim");
                        const std::string content = claim.substr(0, claim.rfind('/') + 1);
                        // "... You finished in 5th place!", and the prizes on their boxes.
                        b.EventResult(b.Text(content + "txtName"), NumberIn(b.Text(content + "txtMessage")),
                                      b.Shown(content + "cashBox") ? NumberIn(b.Text(content + "cashBox/txt")) : 0,
                                      b.Shown(content + "gemBox") ? NumberIn(b.Text(content + "gemBox/txt")) : 0);
                        b.Tap(claim);
                        b.Step(1);
                    }});
    // The daily features, progression, events and the rating prompt over the home screen.
    bot.AddHandler(TapWhenShown("daily-gift", kHome + "popupDailyGift/content/btnCollect"));
    bot.AddHandler({"claim-reward", [](Bot& b) { return b.Shown(kHome + "popupClaimReward/content/btnClaim") ||
                                                        b.Shown(kHome + "popupClaimReward/content/btnX2"); },
                    PlayClaimReward});
    bot.AddHandler({"daily-login", [](Bot& b) { return b.Shown(kHome + "popupDailyLogin/content/btnClose"); }, PlayDailyLogin});
    bot.AddHandler({"missions", [](Bot& b) { return b.Shown(kHome + "dailyMissionPanel/content/btnClose"); }, PlayMissions});
    bot.AddHandler({"spin", [](Bot& b) { return b.Shown(kHome + "popupDailySpin/content/btnClose"); }, PlaySpin});
    bot.AddHandler({"flash-sale", [](Bot& b) { return b.Shown(kHome + "popupSaleoff/content/btnClose"); }, PlaySale});
    bot.AddHandler({"road-map", [](Bot& b) { return b.Shown(kHome + "roadMapPanel/panelSafe/header/btnClose"); }, PlayRoadMap});
    bot.AddHandler(TapWhenShown("event-ended", kHome + "eventMenu/popupEventEnded/content/btnOk"));
    bot.AddHandler({"event-panel", [](Bot& b) { return b.Shown(kHome + "eventMenu/eventPanel/content/btnClose"); }, PlayEventPanel});
    bot.AddHandler({"event-list", [](Bot& b) { return b.Shown(kHome + "eventMenu/listEventPanel/content/btnClose"); }, PlayEventList});
    bot.AddHandler({"event-free-cash", [](Bot& b) { return !FirstShown(b, kHome + "eventMenu/popupFreeCash/**/btnClose").empty(); },
                    [](Bot& b) { b.Tap(FirstShown(b, kHome + "eventMenu/popupFreeCash/**/btnClose")); b.Step(0.5); }});
    for (const std::string& root : {kHome + "rateUs/", kMatch + "rateUs/"})
        bot.AddHandler({"rate-us", [root](Bot& b) { return !FirstShown(b, root + "popup*").empty(); },
                        [root](Bot& b) { PlayRateUs(b, root); }});
    // A level's prize (the new items among them) after a won match.
    for (const std::string& screen : {std::string("GamePlay/gameplay/"), kHome})
        for (const char* prize : {"popupNewItem", "popupTool", "popupDailySpin", "popupAvatar", "popupEvent"})
            bot.AddHandler(TapWhenShown("level-prize", screen + "roadMapRewardPopup/" + prize + "/content/btnConfirm"));
    bot.AddHandler({"player-info", [](Bot& b) { return b.Shown(kHome + "playerInfoPanel/content/btnClose"); },
                    [](Bot& b) { b.Tap(kHome + "playerInfoPanel/content/btnClose"); b.Step(0.5); }});
    bot.AddHandler(TapWhenShown("avatar-popup", kHome + "avatarPopup/content/btnClose"));
    bot.AddHandler(TapWhenShown("invalid-name", kHome + "invalidNamePopup/content/btnOk"));
    bot.AddHandler(TapWhenShown("more-games", kHome + "popupMoreGames/content/btnClose"));
    bot.AddHandler(TapWhenShown("webview", kHome + "webviewPanel/header/btnClose"));
    bot.AddHandler(TapWhenShown("settings", kHome + "settingPanel/content/btnClose"));
    for (const std::string& support : {std::string("MainMenu/popupSupport/content/btnClose"), std::string("GamePlay/popupSupport/content/btnClose")})
        bot.AddHandler(TapWhenShown("support", support));
    bot.AddHandler(TapWhenShown("photo-result", kMatch + "popupPhotoResult/content/btnOk"));
    bot.AddHandler(TapWhenShown("attention", kMatch + "popupAttention/content/btnFirst"));
    for (const std::string& shop : {kHome + "shopPanel/", kMatch + "shopPanel/"})
        bot.AddHandler({"shop", [shop](Bot& b) { return b.Shown(shop + "content/btnClose"); },
                        [shop](Bot& b) { PlayShop(b, shop); }});

    // Match popups.
    bot.AddHandler({"free-cash", [](Bot& b) { return b.Shown(kMatch + "popupFreeCash/content/btnClose"); },
                    [](Bot& b) {
                        const std::string watch = kMatch + "popupFreeCash/content/btnWatch";
                        if (b.Policy().WatchesAds() && b.Shown(watch) && b.Tap(watch))
                            b.WatchAd();
                        else
                            b.Tap(kMatch + "popupFreeCash/content/btnClose");
                        b.Step(0.5);
                    }});
    bot.AddHandler({"task", [](Bot& b) { return b.Shown(kMatch + "popupTask/content/btnClose"); },
                    [](Bot& b) {
                        if (!b.Match().active) b.MatchStarted();
                        b.Match().task = b.Text(kMatch + "popupTask/content/header/taskName");
                        const bool closed = b.Tap(kMatch + "popupTask/content/btnClose", true);
                        b.Match().taskSeen = b.Match().taskSeen || closed;
                        b.Step(closed ? 0.5 : 0.25);
                    }});
    bot.AddHandler(TapWhenShown("quit-confirm", kMatch + "quitConfirmPanel/content/btnNo"));
    bot.AddHandler(TapWhenShown("data-null", kMatch + "popupDataNull/content/btnHome"));
    bot.AddHandler(TapWhenShown("no-connection", kMatch + "popupNoConnection/content/btnOk"));
    // A notice that the look is not whole, or has no make-up: back to dressing.
    for (const std::string& notice : {kMatch + "noticePopup/content/btnOk", kMatch + "notHaveMakeupPopup/content/btnOk"})
        bot.AddHandler({"not-dressed", [notice](Bot& b) { return b.Shown(notice); },
                        [notice](Bot& b) {
                            b.Tap(notice);
                            b.Step(0.5);
                            b.Match().dressed = false;
                        }});
    bot.AddHandler({"confirm-submit", [](Bot& b) { return b.Shown(kMatch + "confirmSubmitPanel/content/btnConfirmSubmit"); },
                    [](Bot& b) {
                        b.Step(0.3);
                        b.Tap(kMatch + "confirmSubmitPanel/content/btnConfirmSubmit");
                        b.Match().dressed = true;
                        b.Step(0.5);
                    }});
    bot.AddHandler({"tutorial-hand", [](Bot& b) { return b.Shown(kMatch + "tutorialPanel") && b.Shown("handTUT"); }, FollowHand});

    // The result, its gift box and the way out.
    bot.AddHandler({"gift-box", GiftBoxShown, PlayGiftBox});
    bot.AddHandler({"result", [](Bot& b) { return !b.Match().claimed && b.Shown(kResult + "body/btnClose"); }, PlayResult});
    bot.AddHandler({"bottom-buttons", [](Bot& b) { return b.Shown(kMatch + "bottomButton/btnNext"); },
                    [](Bot& b) {
                        b.Step(0.4);  // the buttons grow in
                        b.MatchEnded();
                        b.Tap(kMatch + (b.WantsAnotherMatch() ? "bottomButton/btnNext" : "bottomButton/btnHome"));
                        b.Step(0.5);
                    }});
    bot.AddHandler({"dress",
                    [](Bot& b) {
                        // A normal match dresses once its task was read; an event match has none.
                        return (b.Match().taskSeen || b.Match().event) && !b.Match().dressed && b.Shown(kSafe + "btnSubmit") &&
                               !b.Shown(kMatch + "tutorialPanel");
                    },
                    Dress});

    // The opponent search and the home screen.
    bot.AddHandler({"search", [](Bot& b) { return b.Shown(kSearch + "startBtn"); },
                    [](Bot& b) {
                        b.Step(0.5);
                        if (!b.Match().active) b.MatchStarted();
                        if (b.Shown(kSearch + "startBtn")) b.Tap(kSearch + "startBtn");
                        b.Step(0.5);
                    }});
    bot.AddHandler({"home",
                    [](Bot& b) {
                        return b.Shown(kHome + "panelSafe/bottomBar/btnStart") && !b.Shown(kSearch + "startBtn") &&
                                             !b.Shown("transition/cover");
                    },
                    [](Bot& b) {
                        b.Step(0.3);
                        if (b.EndDayIfDone() && b.Finished()) return;
                        if (!b.Shown(kHome + "panelSafe/bottomBar/btnStart")) return;
                        // The day's chores first: a free spin, boxes on the road map, missions, the sale, events.
                        const std::string side = kHome + "panelSafe/";
                        const std::vector<std::pair<std::string, std::string>> chores = {
                            {"spin", side + "btnSpin/badge"},
                            {"roadmap-" + std::to_string(b.MatchesPlayed()), side + "bottomBar/btnRoadmap/roadmapDot"},
                            {"missions-" + std::to_string(b.MatchesPlayed()), side + "btnMission/dot"},
                            {"sale", side + "btnFlashSale"},
                            {"event-list", side + "btnEvent/dot"},
                        };
                        // An event joined earlier is played on the days after (its dot is gone).
                        if (b.EventsJoined() > 0 && !b.DoneToday("event-list") && b.WantsAnotherMatch() &&
                            b.EventMatchesToday() < 1 && b.Shown(side + "btnEvent") && b.Tap(side + "btnEvent", true)) {
                            // Done for the day once the list is left (a covered button is tried again).
                            b.Step(0.8);
                            return;
                        }
                        for (const auto& [key, mark] : chores)
                            if (!b.DoneToday(key) && b.Shown(mark)) {
                                // The event list is done for the day once it is left (a covered button is
                                // tried again); the others once tried.
                                if (key != "event-list") b.MarkDoneToday(key);
                                const std::string button = key == "roadmap-" + std::to_string(b.MatchesPlayed())
                                                               ? side + "bottomBar/btnRoadmap"
                                                               : mark.substr(0, mark.rfind('/') == side.size() - 1 ? mark.size() : mark.rfind('/'));
                                if (b.Tap(button)) {
                                    b.Step(0.8);
                                    return;
                                }
                            }
                        if (b.Policy().WatchesAds() && !b.DoneToday("shop") && b.Shown(kHome + "panelSafe/bottomBar/btnShop")) {
                            b.Tap(kHome + "panelSafe/bottomBar/btnShop");
                            b.Step(0.5);
                            return;
                        }
                        if (b.Tap(kHome + "panelSafe/bottomBar/btnStart")) b.Until(kSearch + "startBtn", 20);
                    }});
}

}  // namespace vestara
