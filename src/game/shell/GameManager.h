// The player profile: balances (cash, gems, trophies), name, avatar and the current match's
// labels. One object from the first opening of the main menu until the app ends, kept across
// scene changes; a later copy removes itself. Every change goes through a setter, which shows the
// value on the displays that exist now (screens connect to the display signals and disconnect
// when they go), writes it to the preference store and mirrors it as an analytics user property.
//
// Payments and claims go through Spend and Credit: the balance and what the payment buys or the
// claim gives are one preference-store transaction, and the displays and the user property follow
// only once it is committed. Callers log their analytics and attribution events after a true answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/analytics/TrackingParameter.h"
#include "game/config/ContentRecords.h"
#include "game/config/RoadMapRecords.h"
#include "game/shell/Currency.h"

namespace vestara {

class Prefs;

// Writes made in a payment's transaction besides the balance (what was bought or claimed, the
// counters it raises). They must not set the balance themselves.
using LedgerWrites = std::function<void(Prefs&)>;

enum class StateGame { MainMenu = 0, PlayGame = 1 };

class GameManager : public Behaviour, public Singleton<GameManager> {
public:
    static constexpr const char* avatarIDKey = "AVATAR_ID";
    static constexpr const char* SAVE_COLLECTED_REWARD = "SAVE_COLLECTED_REWARD";
    static constexpr const char* kUnloadedName = "YOU";
    // defaultName is "Player" + a number in [kNameNumberMin, kNameNumberMax).
    // A player name has at most this many characters; a longer saved one is shown cut to it.
    static constexpr size_t kMaxNameLength = 16;
    static constexpr int kNameNumberMin = 100000;
    static constexpr int kNameNumberMax = 999999;

    std::string defaultName;
    std::string playerName = kUnloadedName;
    SpritePtr playerAvatar;
    std::string competitorName;
    SpritePtr competitorAvatar;
    SpritePtr dressSetDefault, topDefault, bottomDefault;
    SpritePtr softCurrencySprite, hardCurrencySprite;
    std::vector<SpritePtr> softShopSprite, hardShopSprite;
    std::optional<RoadMapPrizeData> roadMapData;  // absent when the remote text does not parse
    std::vector<int32_t> levelUnlock;
    std::vector<SpritePtr> sampleAvatars;  // an avatar id indexes this list
    std::vector<int32_t> saveCollectedReward;
    LevelTask levelTask;
    int32_t softCurrency = 0;
    int32_t trophies = 0;
    int32_t hardCurrency = 0;
    std::string currentTopic;
    std::string currentItemID;
    StateGame stateGame = StateGame::MainMenu;
    std::vector<TrackingParameter> itemsSubmitted;

    // ---- Balances and avatar: read, or replace with the change propagation.
    int32_t softCurrencyChanged() const { return softCurrency; }
    void softCurrencyChanged(int32_t value);
    int32_t hardCurrencyChanged() const { return hardCurrency; }
    void hardCurrencyChanged(int32_t value);
    int32_t trophiesChanged() const { return trophies; }
    void trophiesChanged(int32_t value);
    const SpritePtr& playerAvatarChange() const { return playerAvatar; }
    void playerAvatarChange(SpritePtr avatar);

    // ---- Payments and claims.
    // Takes amount from the balance and makes `writes`, all in one transaction. False, with
    // nothing changed, when amount < 0, the balance is short, or the store refuses.
    [[nodiscard]] bool Spend(Currency currency, int32_t amount, const LedgerWrites& writes = {});
    // Adds amount (>= 0) to the balance and makes `writes` in one transaction; false, nothing
    // changed, when the store refuses (or the sum would overflow int32).
    [[nodiscard]] bool Credit(Currency currency, int32_t amount, const LedgerWrites& writes = {});
    // Several amounts of one claim (an ad that pays cash and gems) and `writes`, all in one
    // transaction; a currency may come more than once. False, nothing changed, as above.
    [[nodiscard]] bool Credit(const std::vector<CurrencyAmount>& amounts, const LedgerWrites& writes = {});
    // The balance as shown: loaded from the store, changed by the setters and committed payments.
    int32_t Balance(Currency currency) const;

    // ---- Displays. A screen connects its texts and images here for as long as it exists; a
    // connected display is given the current value when the value changes (and by GetValue).
    Signal<int32_t> softCurrencyDisplays;
    Signal<int32_t> hardCurrencyDisplays;
    Signal<int32_t> trophiesDisplays;
    Signal<const SpritePtr&> playerAvatarDisplays;
    Signal<const std::string&> playerNameDisplays;
    // At start, when the first-match tutorial is finished: the main menu's version check opens
    // (connect before the profile starts).
    Signal<> openVersionCheck;

    // Reloads name and balances from the preference store and shows them.
    void GetValue();
    // The balances of a player with none stored yet (remote configuration, else 1000 and 10).
    static int32_t InitSoftCurrency();
    static int32_t InitHardCurrency();
    void SaveCollectedReward(int32_t level);
    bool FindCollectedReward(int32_t level) const;
    static std::vector<int32_t> ArrayToList(const std::vector<int32_t>& array);
    // Height of the screen cut-out over the top of the design canvas, in design units.
    static float GetNotchHeight();
    // User property "is_offline": 1 without network reachability, else 0.
    static void SetUserPropertyOffline();

    void Created() override;
    void Start() override;

private:
    void ParseLevelUnlock(const std::string& text);
    // Commits the new balances with the writes, then shows and reports them.
    bool CommitBalances(const std::vector<CurrencyAmount>& balances, const LedgerWrites& writes);
    // The cached balance and its displays.
    void ShowBalance(Currency currency, int32_t value);
};

}  // namespace vestara
