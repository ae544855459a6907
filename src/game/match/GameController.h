// Runs one match in the "GamePlay" scene: prepares the dress-up screen for the chosen task, opens
// the match with a short timed intro, moves the camera between the full-body view and the face
// view for make-up, starts judging on submit, applies the result to the player's progress and
// returns to the main menu with the end-of-match record. Also keeps the bought and hired items
// (saved in the preference store) and carries out buys and rewarded hires.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class Animator;
class Canvas;
class Node;
class SpriteRenderer;
class UIImage;
class UIText;

class GameController : public Behaviour, public Singleton<GameController> {
public:
    // Ownership keys and the hire expiry's text form (device local time).
    static constexpr const char* kItemBoughtKey = "ITEM_BOUGHT";
    static constexpr const char* kHireIdKey = "HIRE_ID";
    static constexpr const char* kHireTimeKey = "HIRE_TIME";
    static constexpr const char* kOldPriceKey = "OLD_PRICE";
    static constexpr const char* kHireTimeFormat = "yyyy-MM-dd HH-mm-ss";

    // Screen elements (set by the scene builder).
    Node* transformPlayer = nullptr;
    Node* transformCompetitor = nullptr;
    Canvas* canvasPlayer = nullptr;
    Animator* animatorCompetitor = nullptr;
    Node* objBackground = nullptr;
    UIImage* background = nullptr;
    UIText* softCurrencyText = nullptr;
    SpriteRenderer* playerShadow = nullptr;
    Node* tutorialPanel = nullptr;
    Canvas* rayCast = nullptr;  // input on the match screen; off until the intro ends

    int32_t rewardValue = 0;
    std::string rewardType;  // "SOFT" or "HARD"
    bool isSpecialPlay = false;
    bool isWin = false;
    bool isShowPopupTask = false;

    // Ownership (loaded at match start, stored after every change).
    std::vector<int32_t> saveID;
    std::vector<int32_t> saveHireID;
    std::vector<std::string> saveHireTime;
    std::vector<int32_t> saveOldPrice;
    std::string currentTypeItemHire;  // "clothes" or "makeup"

    Routine startGame();
    void Submit();
    Routine ScoreCounting();
    void Winner(bool isPlayer);
    void ReturnHome(bool isBackButton);
    void PrepareBackHome();
    void ZoomToFace(bool isUnpreview);
    void ZoomOutFace(bool isUnpreview);
    void ResetAllTypeButton();

    void GetSaveItem();
    void SetSaveItem();
    void GetHireItem();
    void SetHireItem();
    void SetPriceHireItem();
    bool CheckSaveItem(int32_t idKey) const;
    // Expiry of the hire of the current category's item at itemIndex (local time read as UTC,
    // Unix seconds); nullopt when it is not hired.
    std::optional<int64_t> GetDateTimeItem(int itemIndex) const;
    void BuyItem(int itemIndex, const Item& item, const std::string& typeItem, const std::string& price_unit);
    void WatchAds(const std::string& typeItem);
    void HireItem(int itemIndex);

    // The hire expiry text of a local time read as UTC, and back (nullopt when it does not parse).
    static std::string FormatHireTime(int64_t localSeconds);
    static std::optional<int64_t> ParseHireTime(const std::string& text);

    void Created() override;
    void Start() override;
};

}  // namespace vestara
