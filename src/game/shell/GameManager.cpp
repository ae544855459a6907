/*
 * Loads the player profile from the preference store and keeps the cached balances, the display
 * signals, the stored keys and their user properties in step. Created settles which copy survives;
 * Start then parses the configured lists, picks the avatar and ends in GetValue, which sends the
 * stored balances through the same setters that later changes use. Spend and Credit only work out
 * new balances: CommitBalances writes them together with the caller's writes, then refreshes the
 * cache and the displays from the store. Without a preference store, loading stops and payments
 * answer false.
 */
#include "game/shell/GameManager.h"

#include <algorithm>
#include <limits>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/analytics/AnalyticsUserProperties.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/JsonRecord.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "profile";

// The runtime of the run, for the static helpers: the profile's, else the analytics channel's.
Runtime* RunRuntime() {
    // Null means that neither object exists. Both callers handle it: GetNotchHeight answers 0 and
    // SetUserPropertyOffline does nothing.
    if (GameManager::instance) return &GameManager::instance->GetRuntime();
    if (LogTrackingEvent::instance) return &LogTrackingEvent::instance->GetRuntime();
    return nullptr;
}

const char* BalanceKey(Currency currency) { return currency == Currency::Soft ? PrefKeys::kCurCash : PrefKeys::kCurGem; }
const char* CurrencyText(Currency currency) { return currency == Currency::Soft ? "cash" : "gems"; }

// Writes the key and mirrors it as a user property; without the analytics channel (small set-ups)
// the key is still written, so no balance is lost.
void StoreProperty(Runtime& runtime, const char* key, int32_t value) {
    if (LogTrackingEvent::instance) {
        AnalyticsUserProperties::UpdateUserProperty(key, value);
    } else if (runtime.prefs) {
        runtime.prefs->SetInt(key, value);
    }
}

}  // namespace

int32_t GameManager::InitSoftCurrency() {
    return FirebaseController::instance ? FirebaseController::instance->init_softCurrency : 1000;
}

int32_t GameManager::InitHardCurrency() {
    return FirebaseController::instance ? FirebaseController::instance->init_hardCurrency : 10;
}

void GameManager::Created() {
    // A false answer means another profile already holds the instance. The early return keeps this
    // copy from being marked to outlive the scene and from parsing the prizes.
    if (!ClaimInstance(this)) {
        // The main menu was opened again: the profile of the first opening stays.
        GetRuntime().Destroy(&GetNode());
        return;
    }
    keepRoutinesWhenHidden = true;
    GetRuntime().KeepAlive(&GetNode());
    if (const FirebaseController* firebase = FirebaseController::instance) {
        // Parsed into a local first, so a failed parse leaves roadMapData absent rather than
        // partly filled.
        RoadMapPrizeData data;
        if (!firebase->roadMapJson.empty() && ParseRecord(firebase->roadMapJson, data, "road_map_json")) {
            roadMapData = std::move(data);
        } else {
            Log::Warn(kTag, "no road-map prizes (the road-map text is empty or malformed)");
        }
    }
}

void GameManager::Start() {
    // Keeps a copy rejected in Created from loading the profile and emitting to the displays,
    // should its Start still be called.
    if (instance != this) return;
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) {
        Log::Error(kTag, "no preference store; the profile cannot load");
        return;
    }
    // Fires before anything below is loaded, when the name and balances still hold their initial
    // values, so a listener should not read the profile here.
    if (prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0) != 0) openVersionCheck.Emit();

    ParseLevelUnlock(FirebaseController::instance ? FirebaseController::instance->avatarLevelUnlock
                                                  : std::string(FirebaseController::kAvatarLevelUnlock));
    saveCollectedReward = PlayerPrefsX::GetIntArray(*prefs, SAVE_COLLECTED_REWARD);

    int32_t avatarId = prefs->GetInt(avatarIDKey, 0);
    // The id must index sampleAvatars: with 6 avatars, -1 and 6 are logged and become 0. With no
    // avatars, id 0 passes without a warning and the avatar becomes null. The stored id is not
    // rewritten.
    if (avatarId < 0 || static_cast<size_t>(avatarId) >= sampleAvatars.size()) {
        if (!sampleAvatars.empty() || avatarId != 0)
            Log::Warn(kTag, "AVATAR_ID ", avatarId, " is not one of the ", sampleAvatars.size(), " avatars; using 0");
        avatarId = 0;
    }
    playerAvatarChange(sampleAvatars.empty() ? nullptr : sampleAvatars[static_cast<size_t>(avatarId)]);

    defaultName = "Player" + std::to_string(GetRuntime().Random().cosmetic.Range(kNameNumberMin, kNameNumberMax));
    // The drawn name is stored only when none, or an empty one, is saved, so the first draw sticks
    // across runs. GetValue reads this key and so must come after.
    if (prefs->GetString(PrefKeys::kPlayerName).empty()) prefs->SetString(PrefKeys::kPlayerName, defaultName);

    GetValue();
}

// Replaces the list with the whole numbers in a comma-separated text. A skipped piece leaves no
// gap: "1,x,5" gives {1, 5}, with 5 at index 1.
void GameManager::ParseLevelUnlock(const std::string& text) {
    levelUnlock.clear();
    for (const std::string& piece : text::Split(text, ',')) {
        if (auto level = text::ParseInt(piece)) {
            levelUnlock.push_back(*level);
        } else {
            Log::Warn(kTag, "avatar unlock level '", piece, "' is not a whole number; skipped");
        }
    }
}

void GameManager::GetValue() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    playerName = prefs->GetString(PrefKeys::kPlayerName, defaultName);
    // The length counts UTF-8 characters, not bytes, so accented names are not cut early. Only the
    // copy in memory is cut; the stored name stays whole.
    if (size_t length = text::Utf8Length(playerName); length > kMaxNameLength) {
        Log::Warn(kTag, "the saved player name has ", length, " characters; it is cut to its first ", kMaxNameLength);
        playerName = text::Utf8Prefix(playerName, kMaxNameLength);
    }
    playerNameDisplays.Emit(playerName);
    // Going through the setters also writes the values back. On a first run without remote
    // configuration the missing cash key reads as 1000 and 1000 is stored; from then on the stored
    // value wins over the initial one.
    softCurrencyChanged(prefs->GetInt(PrefKeys::kCurCash, InitSoftCurrency()));
    hardCurrencyChanged(prefs->GetInt(PrefKeys::kCurGem, InitHardCurrency()));
    trophiesChanged(prefs->GetInt(PrefKeys::kCurLevel, 0));
}

// The field is set before the signal fires, so a display that asks for Balance in its handler gets
// the new value. Nothing is stored here; that is left to the caller.
void GameManager::ShowBalance(Currency currency, int32_t value) {
    if (currency == Currency::Soft) {
        softCurrency = value;
        softCurrencyDisplays.Emit(value);
    } else {
        hardCurrency = value;
        hardCurrencyDisplays.Emit(value);
    }
}

void GameManager::softCurrencyChanged(int32_t value) {
    ShowBalance(Currency::Soft, value);
    StoreProperty(GetRuntime(), PrefKeys::kCurCash, value);
    SetUserPropertyOffline();
}

void GameManager::hardCurrencyChanged(int32_t value) {
    ShowBalance(Currency::Hard, value);
    StoreProperty(GetRuntime(), PrefKeys::kCurGem, value);
    SetUserPropertyOffline();
}

int32_t GameManager::Balance(Currency currency) const { return currency == Currency::Soft ? softCurrency : hardCurrency; }

bool GameManager::Spend(Currency currency, int32_t amount, const LedgerWrites& writes) {
    // A negative amount would pass the balance test below and raise the balance: spending -50 with
    // 100 held would commit 150.
    if (amount < 0) {
        Log::Warn(kTag, "refusing to spend ", amount, " ", CurrencyText(currency), " (a negative amount)");
        return false;
    }
    const int32_t balance = Balance(currency);
    // Holding exactly the price is enough: 50 held and 50 asked commits 0. Spending 0 from a
    // balance that is not negative still commits, so the caller's writes run.
    if (balance < amount) {
        Log::Info(kTag, "cannot spend ", amount, " ", CurrencyText(currency), ": only ", balance, " held; nothing spent");
        return false;
    }
    return CommitBalances({{currency, balance - amount}}, writes);
}

bool GameManager::Credit(Currency currency, int32_t amount, const LedgerWrites& writes) {
    return Credit(std::vector<CurrencyAmount>{{currency, amount}}, writes);
}

bool GameManager::Credit(const std::vector<CurrencyAmount>& amounts, const LedgerWrites& writes) {
    // The new balance of each currency named, in the order first named.
    std::vector<CurrencyAmount> balances;
    // Lines of the same currency add to one running sum: with 100 cash held, lines of 20 cash, 5
    // gems and 30 cash give 150 cash and 5 more gems. Nothing is stored inside the loop, so a
    // refused line also leaves the lines before it unpaid.
    for (const CurrencyAmount& credit : amounts) {
        if (credit.amount < 0) {
            Log::Warn(kTag, "refusing to credit ", credit.amount, " ", CurrencyText(credit.currency), " (a negative amount)");
            return false;
        }
        auto it = std::find_if(balances.begin(), balances.end(), [&](const CurrencyAmount& b) { return b.currency == credit.currency; });
        if (it == balances.end()) it = balances.insert(balances.end(), {credit.currency, Balance(credit.currency)});
        // Compares before adding, because signed overflow is undefined; the subtraction cannot
        // overflow since the amount is at least 0 here. With 2147483600 held, 47 more is accepted
        // and 48 is refused.
        if (it->amount > std::numeric_limits<int32_t>::max() - credit.amount) {
            Log::Warn(kTag, "crediting ", credit.amount, " ", CurrencyText(credit.currency), " to ", it->amount,
                      " would overflow the balance; nothing credited");
            return false;
        }
        it->amount += credit.amount;
    }
    return CommitBalances(balances, writes);
}

bool GameManager::CommitBalances(const std::vector<CurrencyAmount>& balances, const LedgerWrites& writes) {
    std::string what;
    for (const CurrencyAmount& b : balances) what += (what.empty() ? "" : " and ") + std::string(CurrencyText(b.currency));
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) {
        Log::Error(kTag, "no preference store; the ", what, " payment is not made");
        return false;
    }
    // The balances and the caller's writes stand or fall together, so nothing bought is saved
    // without its price being taken. The writes run after the balances are set and may be left
    // out; calling an empty std::function would throw, hence the test.
    const bool committed = prefs->Transaction([&](Prefs& store) {
        for (const CurrencyAmount& b : balances) store.SetInt(BalanceKey(b.currency), b.amount);
        if (writes) writes(store);
        return true;
    });
    if (!committed) {
        Log::Error(kTag, "the ", what, " payment was not saved; the balances stay as they were");
        return false;
    }
    // Only what the file now holds is shown and reported.
    for (const CurrencyAmount& b : balances) {
        const char* key = BalanceKey(b.currency);
        // Read back after the commit; the computed amount is only the fallback. The transaction
        // has already set the key, so StoreProperty is not used here.
        const int32_t stored = prefs->GetInt(key, b.amount);
        ShowBalance(b.currency, stored);
        AnalyticsUserProperties::SendUserProperty(key, stored);
    }
    SetUserPropertyOffline();
    return true;
}

// With a store present, the value passed in is shown but not saved: if 10 is stored and 12 is
// passed, the displays get 12 and the property gets 10. The key must therefore be written before
// this call.
void GameManager::trophiesChanged(int32_t value) {
    trophies = value;
    trophiesDisplays.Emit(value);
    // The match writes the trophy key itself; the property follows what is stored.
    int32_t stored = GetRuntime().prefs ? GetRuntime().prefs->GetInt(PrefKeys::kCurLevel, 0) : value;
    StoreProperty(GetRuntime(), PrefKeys::kCurLevel, stored);
    SetUserPropertyOffline();
}

// A null avatar is emitted too, so connected displays have to cope with it. The avatar id in the
// store is not touched.
void GameManager::playerAvatarChange(SpritePtr avatar) {
    playerAvatar = std::move(avatar);
    playerAvatarDisplays.Emit(playerAvatar);
}

// Appends the level even if it is already listed, so FindCollectedReward is the test to make
// beforehand. The whole array is encoded and written again on each call.
void GameManager::SaveCollectedReward(int32_t level) {
    saveCollectedReward.push_back(level);
    if (Prefs* prefs = GetRuntime().prefs) PlayerPrefsX::SetIntArray(*prefs, SAVE_COLLECTED_REWARD, saveCollectedReward);
}

bool GameManager::FindCollectedReward(int32_t level) const {
    return std::find(saveCollectedReward.begin(), saveCollectedReward.end(), level) != saveCollectedReward.end();
}

std::vector<int32_t> GameManager::ArrayToList(const std::vector<int32_t>& array) { return array; }

float GameManager::GetNotchHeight() {
    Runtime* runtime = RunRuntime();
    return runtime ? runtime->GetDevice().NotchHeight() : 0.f;
}

void GameManager::SetUserPropertyOffline() {
    Runtime* runtime = RunRuntime();
    if (!runtime) return;
    // Reachability is read at the moment of the call, not watched; the balance and trophy setters
    // refresh it as they run.
    bool offline = runtime->GetDevice().reachability == Reachability::None;
    StoreProperty(*runtime, PrefKeys::kIsOffline, offline ? 1 : 0);
}

}  // namespace vestara
