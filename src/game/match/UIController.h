// The dress-up screen's interface: the category buttons of both tabs, the item list and make-up
// tab slides, the preview mode, the buy-or-hire popup for an unpaid item, the shop entry points,
// the submission checks and confirm panel, the back key, the safe area and the shared open/close
// animation of the screen's popups. It also hosts the panels the judging and result flows fill
// (waiting panel, score panel, contestant cards, winner banner, result popup), laid out in the
// prefab and kept hidden here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/core/Signal.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"
#include "game/daily/PopupFreeCashPlacement.h"
#include "game/shop/PlacementOpenShop.h"

namespace vestara {

class Button;
class ContestantCard;
class GradingScoreAnim;
class Node;
class PopupFreeCash;
class PopupTask;
class Prefabs;
class ShopController;
class TypeController;
class TypeMakeupController;
class UIText;

enum class STATE_GAMEPLAY : int32_t { None = 0, DressUp = 1, Makeup = 2, Submit = 3 };

class UIController : public Behaviour, public Singleton<UIController> {
public:
    static constexpr const char* kNeedToBuyText = "You need to purchase the item to proceed!";

    STATE_GAMEPLAY state_gameplay = STATE_GAMEPLAY::DressUp;
    int previewState = 1;               // 0 sliding, 1 lists shown, 2 preview
    bool isMotion = false;              // a list slide is running
    bool isWaiting = false;             // the countdown before the competitor's entrance runs
    int tempStep = 0;
    float waitingTime = 0;              // seconds left on it
    bool isShowComfirmBuyPopup = false; // the buy popup has been shown in this scene (never cleared)

    std::vector<TypeController*> typeButton;             // clothing tab, in button order
    std::vector<TypeMakeupController*> typeMakeupButton; // make-up tab, in button order

    // Screen elements (bound by name from the "match/gameplay" prefab; see Bind).
    Node* listItemTab = nullptr;
    Node* makeupTab = nullptr;
    Node* btnMakeup = nullptr;
    Node* btnSubmit = nullptr;
    Node* btnPreview = nullptr;
    Node* btnExit = nullptr;
    Node* infoButton = nullptr;
    Node* bottomButton = nullptr;
    Node* topBar = nullptr;
    Node* popupComfirm = nullptr;
    Node* confirmSubmitPanel = nullptr;
    Node* objBtnCloseConfirmSubmit = nullptr;
    Node* noticePopup = nullptr;
    Node* notHaveMakeupPopup = nullptr;
    Node* quitConfirmPanel = nullptr;   // "leave the match?" (opened by GameController::PrepareBackHome)
    Node* popupTask = nullptr;
    Node* waittingPanel = nullptr;
    Node* countingPanel = nullptr;
    Node* winnersObject = nullptr;
    Node* popupResult = nullptr;
    Node* loadingAdPanel = nullptr;

    // Parts of the buy-or-hire popup, the submit tooltip, the hints and the judging displays.
    UIText* descriptionText = nullptr;
    Node* objItemSoft = nullptr;
    UIText* txtPrice = nullptr;
    UIText* txtHireTime = nullptr;
    Node* buttonBuy = nullptr;
    Node* buttonHire = nullptr;
    Node* buttonHireDisable = nullptr;
    Node* objItemHard = nullptr;
    UIText* txtPriceHard = nullptr;
    Node* buttonBuyHard = nullptr;
    Node* toolTip = nullptr;  // under btnSubmit: the need-to-buy text
    UIText* txtToolTip = nullptr;
    Node* popupNoConnection = nullptr;
    Node* lockItemToolTips = nullptr;
    Node* lockTypeToolTips = nullptr;  // the locked-category hint; optional
    Node* playerInfo = nullptr;
    Node* competitorInfo = nullptr;
    UIText* timerText = nullptr;
    UIText* leftScore = nullptr;
    UIText* rightScore = nullptr;
    Node* softCurrencyBar = nullptr;
    Node* hardCurrencyBar = nullptr;
    Node* trophyBar = nullptr;
    Node* objBackground = nullptr;
    Node* transformPlayer = nullptr;
    PopupTask* popupTaskController = nullptr;
    Node* clothesTypeRow = nullptr;  // the clothing buttons' scrolling row ("template" below its content)
    Node* makeupTypeRow = nullptr;   // the make-up buttons' row

    // The shop and the free-cash popup ("shopPanel", "popupFreeCash"), handed over by the scene
    // builder; without them their entry points log and return.
    ShopController* shopController = nullptr;
    PopupFreeCash* popupFreeCashController = nullptr;

    // Clones the category button templates (set by the scene builder before Bind).
    Prefabs* prefabs = nullptr;
    // The contestant cards (bound with playerInfo and competitorInfo) and the judging show that
    // lists its points at the countdown (set by the scene builder).
    ContestantCard* playerCard = nullptr;
    ContestantCard* competitorCard = nullptr;
    GradingScoreAnim* gradingScoreAnim = nullptr;

    // The submit scene: the cards pop kCardsDelay after submit, then the countdown of a whole
    // number of seconds drawn in [kCountdownMin, kCountdownMax) ticks once per second of fixed steps.
    static constexpr float kCardsDelay = 1, kCardPopSeconds = 0.5f, kCardLeaveSeconds = 0.2f;
    static constexpr int kCountdownMin = 2, kCountdownMax = 4;
    static constexpr int kFixedStepsPerSecond = 50;

    // Positions of the buy button in the cash group, with and without the hire offer.
    static constexpr float kBuyWithHireX = 90, kBuyAloneX = 0, kBuyButtonY = -41;
    // Heights of the sliding panels.
    static constexpr float kBuyPopupShownY = 339.5f, kBuyPopupHiddenY = -400;
    static constexpr float kListShownX = -166, kListHiddenX = 200;
    static constexpr float kSubmitShownY = 65, kSubmitHiddenY = -200;
    static constexpr float kMakeupTabShownY = 154, kMakeupTabHiddenY = -400;
    static constexpr float kBackgroundListX = -100, kBackgroundPreviewX = 0;

    // Binds the fields to the prefab's nodes below screen (the scene's "gameplay" node) and wires
    // the buttons; false (logged) when one is missing.
    bool Bind(Node& screen);

    // Scene start: buttons, safe area, first category, state DressUp.
    void InitTypeItemScroll();
    void AutoOnClickType();
    void ShowPanel(Node& panel);
    void ClosePanel(Node& panel);
    // id: the item's position in the current category's list.
    void ShowComfirmBuyPopup(int id, const Item& item);
    void CloseComfirmAdsBuyPopup();
    void PreviewModel();
    void HideListItem(bool isSubmit);
    void ShowTapList();
    void ShowMakeUpTab();
    void HideMakeUpTab();
    void ShowBottomButton();
    void ItemButtonMove(Node& rectIn, Node& rectOut);
    // The shop, told where it was opened from; the bars' add buttons open it.
    void ShowShopPanel(PlacementOpenShop actionSource);
    void AddGemOnClick();
    void AddCashOnClick();
    void CloseShopPanel();
    // The free-cash popup (BuyItem from the buy popups).
    void ShowFreeCash(PopupFreeCashPlacement source);
    void PrepareForSubmit();
    void NotFullDressedNotice();
    void CancelSubmit();
    // The submit scene: the contestant cards, the waiting panel and its countdown, at whose end the
    // match controller brings the competitor on stage (ScoreCounting). Runs once per match.
    void SubmitScene();
    // The waiting panel closes and the cards leave (the competitor comes on stage).
    void CloseWaittingPanel();
    // The countdown's text: "0:" and the seconds as two digits.
    static std::string TimerText(int seconds);
    void CloseLoadingAds();
    void ApplySafeArea();

    // Submit button: enabled hides the need-to-buy tooltip, disabled shows it.
    void SetSubmitEnabled(bool enabled);
    // Category buttons of both tabs tappable or not (blocked while a list rebuilds).
    void SetTypeButtonsInteractable(bool interactable);
    // Every category button of both tabs back to not selected.
    void ResetAllTypeButton();

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    // The buy popup's actions, on the item captured when the popup opened. Each acts once: its
    // button is disabled at the first tap, the buy buttons until the popup opens for an item, the
    // hire button until its ad ends without a reward.
    void OnBuyCash();
    void OnBuyGem();
    void OnHire();
    // The confirm panel's confirm button: disabled at the first tap, the look submitted once.
    void OnConfirmSubmit();
    bool OnBack();
    void Wire(Node* button, std::function<void()> action);
    Routine SubmitSequence();
    void AddTypeButton(const Types& types, int index, bool dressUp);

    int buyItemIndex_ = -1;
    Item buyItem_;
    bool hireAdPending_ = false;  // the hire's ad is running; its button stays disabled
    bool submitScene_ = false;
    std::vector<ScopedConnection> connections_;
    ScopedConnection backHandler_;
};

}  // namespace vestara
