#include "app/bot/BotScreens.h"

#include <cmath>
#include <iterator>
#include <map>
#include <optional>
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
    if (!b.Until(offer + (item.gems ? "objItemHard/buttonBuyHard" : "objItemSoft/buttonBuy"), 1.5)) return false;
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

// One category: its button, the list it shows, the policy's choice, the cell tapped, the payment.
// fill: the look was refused as not whole; only a category with nothing on gets its best free item.
void DressCategory(Bot& b, const std::string& button, bool makeup, bool fill) {
    if (!b.Shown(button)) return;
    if (!b.Tap(button)) return;
    b.Step(0.5);
    json answer = b.Ask("items");
    if (!answer.value("ok", false)) return;
    const std::string list = answer.value("list", std::string());
    std::vector<BotItem> items = ReadItems(answer);
    std::optional<size_t> choice;
    if (!fill) choice = b.Policy().Choose(items, b.Wallet(), b.Random());
    bool anyWorn = false;
    for (const BotItem& item : items) anyWorn = anyWorn || item.worn;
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
    Log::Debug("bot", "category ", answer.value("category", 0), ": item ", item.item, " at cell ", item.cell, " (price ",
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
}

// The whole look: every clothes category, then the make-up in the face view, then submit.
void Dress(Bot& b) {
    if (!b.Match().active) b.MatchStarted();
    BotMatch& match = b.Match();
    // The screen takes touches once its intro is over: until then a tap reaches nothing.
    const std::vector<std::string> clothes = Buttons(b, kClothes + "clothesTypeRow/content/");
    if (!clothes.empty() && b.Shown(clothes.front()) && !b.Tap(clothes.front(), true)) {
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
    bot.AddHandler(TapWhenShown("update", kHome + "popupUpdateRequire/content/btnClose"));
    bot.AddHandler(TapWhenShown("change-topic", kHome + "findCompetitorPanel/popupChangeTopic/content/btnClose"));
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
                        return b.Match().taskSeen && !b.Match().dressed && b.Shown(kSafe + "btnSubmit") &&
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
                        if (b.Policy().WatchesAds() && !b.DoneToday("shop") && b.Shown(kHome + "panelSafe/bottomBar/btnShop")) {
                            b.Tap(kHome + "panelSafe/bottomBar/btnShop");
                            b.Step(0.5);
                            return;
                        }
                        if (b.Tap(kHome + "panelSafe/bottomBar/btnStart")) b.Until(kSearch + "startBtn", 20);
                    }});
}

}  // namespace vestara
