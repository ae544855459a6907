// Runs one match in the "GamePlay" scene: prepares the dress-up screen for the chosen task, opens
// the match with a short timed intro, moves the camera between the full-body view and the face
// view for make-up, starts judging on submit, applies the result to the player's progress and
// returns to the main menu with the end-of-match record. Also keeps the bought and hired items
// (saved in the preference store) and carries out buys and rewarded hires. A buy, a hire, the
// hires' clean-up and the result of the match are each one preference-store transaction; the
// in-memory lists change only once it is committed, and events are logged after it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/core/Math.h"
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

    // Moves of the match screen. Slides of screen elements are in design pixels (a world node
    // such as a model moves by pixels / 100 units).
    static constexpr float kIntroDelay = 1.5f;
    static constexpr float kTutorialIntroExtra = 3.0f;
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr float kBackdropFadeSeconds = 0.25f;
    static constexpr float kRewearDelay = 0.5f;
    // The face view: the player's model at 4x with its face (lips at about (0.33, 4.53) units
    // above the model's centre) framed above the make-up tab.
    static constexpr float kFaceZoomScale = 4.0f;
    static constexpr Vec3 kFaceZoomPosition{-1.3f, -18.2f, 0.f};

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

    // The grading presentation, started one second into the competitor's reveal (set by the
    // scene builder to the judging show; unset, the reveal ends there).
    std::function<void()> onStartGrading;

    Routine startGame();
    // Runs once per match; a second call (a double tap on the confirm button) does nothing.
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
    // Stores the three hire lists in one transaction; false when the store refuses.
    bool SetHireItem();
    void SetPriceHireItem();
    bool CheckSaveItem(int32_t idKey) const;
    // Expiry of the hire of the current category's item at itemIndex (local time read as UTC,
    // Unix seconds); nullopt when it is not hired.
    std::optional<int64_t> GetDateTimeItem(int itemIndex) const;
    // True when the item was bought: paid, owned and saved. False, with nothing changed, when it
    // is owned, free, unaffordable or the store refuses; the caller logs its events only on true.
    [[nodiscard]] bool BuyItem(int itemIndex, const Item& item, const std::string& typeItem, const std::string& price_unit);
    // Offers the rewarded ad that hires the item at ItemController::currentID. onEnded (optional)
    // hears once how it ended: true when the item was hired, false when the ad could not start,
    // ended without a reward or the hire was refused (the asking screen gives its button back).
    void WatchAds(const std::string& typeItem, std::function<void(bool hired)> onEnded = {});
    void HireItem(int itemIndex);

    // The hire expiry text of a local time read as UTC, and back (nullopt when it does not parse).
    static std::string FormatHireTime(int64_t localSeconds);
    static std::optional<int64_t> ParseHireTime(const std::string& text);

    // Hires the item of that id: what a granted hire reward does (the id is taken when the ad
    // is asked for, so a list that changed meanwhile cannot hire another item). k is the type id
    // whose remembered cell shows the item; typeItem names the list ("clothes" or "makeup").
    // True when the item is hired and saved.
    bool HireItemByID(int32_t itemID, int32_t k, const std::string& typeItem);

    void Created() override;
    void Start() override;

private:
    // Scene creation and match start (both run from Start, once the builder set the fields).
    void PrepareScene();
    void StartMatch();
    // The type id whose remembered cell shows the item: its accessory sub-category in the
    // accessory category, else the current type id.
    int32_t CellTypeOf(int32_t itemID) const;
    // Every match list's copy of the item gets the price; false when no list holds it.
    bool SetPriceEverywhere(int32_t itemID, int32_t price);
    const Item* FindMatchItem(int32_t itemID) const;
    // Wears the item again after kRewearDelay if it is still in the current list.
    void RewearLater(int32_t itemID);
    void SetInput(bool on);
    int64_t LocalNow() const;

    bool submitted_ = false;
    bool judged_ = false;  // the result is decided: leaving reports it, never a quit
    bool returningHome_ = false;
    // The special-match reward, taken (and its keys deleted) at match start.
    bool specialPending_ = false;
    int32_t specialValue_ = 0;
    std::string specialType_;
};

}  // namespace vestara
