/*
 * Runs the match screen: it binds the prefab's nodes, wires its buttons and slides panels in and
 * out while the player dresses, previews, buys and submits. Bind has to succeed before Start,
 * because Start builds the category buttons in the rows that Bind found. Zooming, buying and
 * submitting are passed on to GameController, while this class keeps the flags that hold back taps
 * during slides and a pending ad. Submission ends in a routine that shows both contestants, counts
 * down and hands over to the score counting. The connections made in Bind last until Destroyed.
 */
#include "game/match/UIController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/ads/IronsourceController.h"
#include "game/ads/LoadingAdPanel.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/ButtonBack.h"
#include "game/common/CurrencyBar.h"
#include "game/common/PanelAdjustLayout.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/daily/PopupFreeCash.h"
#include "game/judging/ContestantCard.h"
#include "game/judging/GradingScoreAnim.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/PopupTask.h"
#include "game/match/TypeController.h"
#include "game/match/TypeMakeupController.h"
#include "game/menu/MainMenuController.h"
#include "game/shell/Currency.h"
#include "game/shell/GameManager.h"
#include "game/shell/TutorialState.h"
#include "game/shop/ShopController.h"
#include "game/social/CustomerCareBridge.h"
#include "game/tutorial/TutorialGameplay.h"

namespace vestara {

namespace {

constexpr const char* kTag = "UIController";
// Category buttons: the clothing column and the make-up row.
constexpr float kTypeButtonStep = 80, kTypeButtonPad = 6;
constexpr float kMakeupButtonStep = 106, kMakeupButtonPad = 6;

// Finds the uniquely named node below root, recording a miss.
class Finder {
public:
    explicit Finder(Node& root) : root_(root) {}
    // The first node of that name below under (the root when null).
    Node* operator()(std::string_view name, Node* under = nullptr) {
        Node& from = under ? *under : root_;
        Node* n = from.FindDeep(name);
        if (!n) {
            Log::Error(kTag, "prefab node '", name, "' is missing below '", from.Path(), "'");
            // A miss only clears the flag and the search goes on, so one failed bind logs each
            // missing node of its stage instead of just the first.
            ok_ = false;
        }
        return n;
    }
    template <class T>
    T* Get(std::string_view name, Node* under = nullptr) {
        Node* n = (*this)(name, under);
        if (!n) return nullptr;
        if (T* c = n->Get<T>()) return c;
        Log::Error(kTag, "prefab node '", n->Path(), "' lacks a needed component");
        ok_ = false;
        return nullptr;
    }
    bool Ok() const { return ok_; }

private:
    Node& root_;
    bool ok_ = true;
};

// Screen parts may be missing where a test binds only some of them: every use checks.
void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
void Interactable(Node* node, bool interactable) {
    if (Button* b = node ? node->Get<Button>() : nullptr) b->interactable = interactable;
}
void SetText(UIText* text, std::string value) {
    if (text) text->text = std::move(value);
}

}  // namespace

// Works in stages, each closed by a test of find.Ok(): the main panels, the parts inside them, and
// the two way-out buttons. It returns false at the first stage with a miss. Code after a test may
// therefore dereference the nodes looked up before it, as the wiring does with popupComfirm and
// confirmSubmitPanel.
bool UIController::Bind(Node& screen) {
    Finder find(screen);
    listItemTab = find("listItemTab");
    makeupTab = find("makeupTab");
    btnMakeup = find("btnMakeup");
    btnSubmit = find("btnSubmit");
    btnPreview = find("btnPreview");
    btnExit = find("btnExit");
    infoButton = find("infoButton");
    bottomButton = find("bottomButton");
    topBar = find("topBar");
    popupComfirm = find("popupComfirm");
    confirmSubmitPanel = find("confirmSubmitPanel");
    objBtnCloseConfirmSubmit = find("objBtnCloseConfirmSubmit");
    noticePopup = find("noticePopup");
    notHaveMakeupPopup = find("notHaveMakeupPopup");
    quitConfirmPanel = find("quitConfirmPanel");
    popupTask = find("popupTask");
    waittingPanel = find("waittingPanel");
    countingPanel = find("countingPanel");
    winnersObject = find("winnersObject");
    popupResult = find("popupResult");
    // Has to stop here on a miss: the lookups below use these nodes as search roots, and Finder
    // takes a null root to mean the whole screen, so a missing popupComfirm could bind a part of
    // the same name from another popup.
    if (!find.Ok()) return false;
    // The popup's parts by their own names (the make-up buy popup uses the same ones).
    descriptionText = find.Get<UIText>("descriptionText", popupComfirm);
    objItemSoft = find("objItemSoft", popupComfirm);
    txtPrice = find.Get<UIText>("txtPrice", popupComfirm);
    txtHireTime = find.Get<UIText>("txtHireTime", popupComfirm);
    buttonBuy = find("buttonBuy", popupComfirm);
    buttonHire = find("buttonHire", popupComfirm);
    buttonHireDisable = find("buttonHireDisable", popupComfirm);
    objItemHard = find("objItemHard", popupComfirm);
    txtPriceHard = find.Get<UIText>("txtPriceHard", popupComfirm);
    buttonBuyHard = find("buttonBuyHard", popupComfirm);
    toolTip = find("toolTip", btnSubmit);
    // The null test keeps a missing toolTip from turning this into a screen-wide search, for the
    // same reason.
    txtToolTip = toolTip ? find.Get<UIText>("txtToolTip", toolTip) : nullptr;
    popupNoConnection = find("popupNoConnection");
    lockItemToolTips = find("lockItemToolTips");
    // Searched on the screen directly instead of through find, so a prefab without this hint still
    // binds. The category buttons then hold a null lockHint, which the make-up button tests before
    // it opens the hint.
    lockTypeToolTips = screen.FindDeep("lockTypeToolTips");
    playerInfo = find("playerInfo");
    competitorInfo = find("competitorInfo");
    timerText = find.Get<UIText>("timerText", waittingPanel);
    leftScore = find.Get<UIText>("leftScore", countingPanel);
    rightScore = find.Get<UIText>("rightScore", countingPanel);
    softCurrencyBar = find("softCurrencyBar");
    hardCurrencyBar = find("hardCurrencyBar");
    trophyBar = find("trophyBar");
    objBackground = find("objBackground");
    transformPlayer = find("transformPlayer");
    Node* panelSafe = find("panelSafe");
    Node* clothesRow = find("clothesTypeRow");
    Node* makeupRow = find("makeupTypeRow");
    // The results are dropped on purpose: these two calls only make the bind fail when the add
    // buttons are missing.
    find("btnAddCash");
    find("btnAddGem");
    if (!find.Ok()) return false;
    playerCard = ContestantCard::Attach(*playerInfo, true);
    competitorCard = ContestantCard::Attach(*competitorInfo, false);
    if (!playerCard || !competitorCard) return false;  // logged
    clothesTypeRow = clothesRow;
    makeupTypeRow = makeupRow;

    if (!popupTask->Get<PopupTask>()) popupTask->Add<PopupTask>();
    popupTaskController = popupTask->Get<PopupTask>();
    // isAdjustTop is set only on a layout added here; one that the prefab already carries keeps
    // its own setting.
    if (!panelSafe->Get<PanelAdjustLayout>()) panelSafe->Add<PanelAdjustLayout>()->isAdjustTop = true;

    // The buttons.
    auto game = [](auto fn) {
        // The controller is looked up at the tap, not at the time of wiring, so the action holds
        // no pointer to it and does nothing while there is none.
        return [fn] {
            if (auto* g = GameController::instance) fn(*g);
        };
    };
    Wire(btnExit, game([](GameController& g) { g.PrepareBackHome(); }));
    Wire(infoButton, [this] {
        if (popupTaskController) popupTaskController->Open();
    });
    Wire(btnPreview, [this] { PreviewModel(); });
    // The first-match tutorial hears of the make-up button and the way back when they act.
    Wire(btnMakeup, [this] {
        if (isMotion) return;  // the zoom waits for the list's slide
        if (auto* g = GameController::instance) g->ZoomToFace(false);
        if (auto* tutorial = TutorialGameplay::instance) tutorial->MakeUpClick();
    });
    // The face view's own way back (the device back key does the same).
    Wire(makeupTab ? makeupTab->Find("btnBackMakeup") : nullptr, [this] {
        if (state_gameplay != STATE_GAMEPLAY::Makeup) return;
        if (auto* g = GameController::instance) g->ZoomOutFace(false);
        if (auto* tutorial = TutorialGameplay::instance) tutorial->BackMakeupClick();
    });
    Wire(btnSubmit, [this] { PrepareForSubmit(); });
    Wire(buttonBuy, [this] { OnBuyCash(); });
    Wire(buttonBuyHard, [this] { OnBuyGem(); });
    Wire(buttonHire, [this] { OnHire(); });
    Wire(popupComfirm->Find("btnClose"), [this] { CloseComfirmAdsBuyPopup(); });
    Wire(confirmSubmitPanel->FindDeep("btnConfirmSubmit"), [this] { OnConfirmSubmit(); });
    Wire(confirmSubmitPanel->FindDeep("btnCancelSubmit"), [this] { CancelSubmit(); });
    Wire(objBtnCloseConfirmSubmit, [this] { CancelSubmit(); });
    Wire(noticePopup->FindDeep("btnOk"), [this] { ClosePanel(*noticePopup); });
    Wire(notHaveMakeupPopup->FindDeep("btnOk"), [this] { ClosePanel(*notHaveMakeupPopup); });
    Wire(notHaveMakeupPopup->FindDeep("btnMakeupNow"), [this] {
        ClosePanel(*notHaveMakeupPopup);
        if (auto* g = GameController::instance) g->ZoomToFace(false);
    });
    Wire(quitConfirmPanel->FindDeep("btnYes"), game([](GameController& g) { g.ReturnHome(true); }));
    Wire(quitConfirmPanel->FindDeep("btnNo"), [this] { ClosePanel(*quitConfirmPanel); });
    Wire(popupTask->FindDeep("btnClose"), [this] {
        if (popupTaskController) popupTaskController->OnClickClose();
    });
    Wire(popupNoConnection->FindDeep("btnOk"), [this] { ClosePanel(*popupNoConnection); });
    // The way out after the result: home, or the next match (the main menu opens straight on the
    // opponent search). Either acts once.
    Node* home = find("btnHome", bottomButton);
    Node* next = find("btnNext", bottomButton);
    if (!find.Ok()) return false;
    // Holds copies of the two node pointers, since home and next are locals that end with Bind.
    // Both buttons are turned off before either way out starts, so a tap on one also rules out the
    // other.
    auto leave = [home, next](bool nextMatch, Runtime& runtime) {
        Interactable(home, false);
        Interactable(next, false);
        // Has to come before ReturnHome, so that the request is already set when the main menu
        // opens.
        if (nextMatch) MainMenuController::StartGameOnNextOpen(runtime);
        if (auto* g = GameController::instance) g->ReturnHome(false);
    };
    Wire(home, [this, leave] { leave(false, GetRuntime()); });
    Wire(next, [this, leave] { leave(true, GetRuntime()); });

    // Popups that close themselves on the back key.
    for (Node* popup : {quitConfirmPanel, noticePopup, notHaveMakeupPopup, popupNoConnection}) {
        // The back key presses the harmless answer: "btnNo" on the quit popup, which keeps the
        // match going, and "btnOk" on the others.
        Node* close = popup->FindDeep(popup == quitConfirmPanel ? "btnNo" : "btnOk");
        if (Button* b = close ? close->Get<Button>() : nullptr) ButtonBack::Attach(*popup, *b);
    }
    ButtonBack::Attach(*popupTask, [this] {
        if (popupTaskController) popupTaskController->OnClickClose();
    });

    // The balances follow the profile (less the reward coins still flying to them); the trophies too.
    CurrencyBar::Attach(*softCurrencyBar, Currency::Soft, [this] { AddCashOnClick(); });
    CurrencyBar::Attach(*hardCurrencyBar, Currency::Hard, [this] { AddGemOnClick(); });
    if (auto* profile = GameManager::instance) {
        // Looked up after the last find.Ok() test, so a missing text is logged but does not fail
        // the bind; SetText ignores the null pointer.
        UIText* trophies = find.Get<UIText>("txtTrophies", trophyBar);
        SetText(trophies, std::to_string(profile->trophies));
        connections_.push_back(profile->trophiesDisplays.Connect([trophies](int32_t v) { SetText(trophies, std::to_string(v)); }));
    }
    return true;
}

// A null node and a node without a Button are treated alike: a warning is logged and the rest of
// the screen keeps working. The connection is stored because the actions capture this; clearing
// the list in Destroyed cuts them off.
void UIController::Wire(Node* button, std::function<void()> action) {
    Button* b = button ? button->Get<Button>() : nullptr;
    if (!b) {
        Log::Warn(kTag, "a screen button is missing; its action is not wired");
        return;
    }
    connections_.push_back(b->onClick.Connect(std::move(action)));
}

// ---- Category buttons.

void UIController::InitTypeItemScroll() {
    auto* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "no content loader: the match has no category buttons");
        return;
    }
    const auto& types = loader->taskData.types;
    // Sorts indices instead of the records, because each button must keep its category's position
    // in taskData.types as its typeIndex. For order_num values 3, 1, 1 the result is 1, 2, 0: the
    // stable sort leaves the two equal ones in content order.
    std::vector<int> order(types.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return types[a].order_num < types[b].order_num; });
    const auto& filter = loader->task.filter_types;
    for (int index : order) {
        const Types& t = types[index];
        // Only categories named in the task's filter get a button, so an empty filter leaves both
        // rows empty.
        if (std::find(filter.begin(), filter.end(), t.id) == filter.end()) continue;
        AddTypeButton(t, index, t.category == Types::kDressUp);
    }
    // The rows' scroll extents.
    auto size = [](Node* row, size_t count, float step, float pad, bool vertical) {
        auto* scroll = row ? row->Get<ScrollView>() : nullptr;
        if (!scroll) return;
        Vec2 s = scroll->ContentSize();
        // The length holds one step for each button plus a pad at both ends: five clothing buttons
        // give 6 * 2 + 80 * 5 = 412, three make-up buttons 6 * 2 + 106 * 3 = 330. It counts the
        // buttons really made, so a category whose clone failed leaves no gap.
        float length = pad * 2 + step * static_cast<float>(count);
        scroll->SetContentSize(vertical ? Vec2{s.x, length} : Vec2{length, s.y});
        scroll->SetNormalizedPosition(vertical ? Vec2{0, 1} : Vec2{0, 0});
    };
    size(clothesTypeRow, typeButton.size(), kTypeButtonStep, kTypeButtonPad, true);
    size(makeupTypeRow, typeMakeupButton.size(), kMakeupButtonStep, kMakeupButtonPad, false);
}

// Clones the row's "template" node and places the copy by the number of buttons already in its
// list. The list grows only after placing, so the third clothing button sees a size of 2 and lands
// at y = -(6 + 80 * 2) = -166, while the second make-up button lands at x = 6 + 106 = 112.
void UIController::AddTypeButton(const Types& types, int index, bool dressUp) {
    Node* row = dressUp ? clothesTypeRow : makeupTypeRow;
    Node* content = row ? row->Find("content") : nullptr;
    Node* templ = content ? content->Find("template") : nullptr;
    if (!templ || !prefabs) {
        Log::Error(kTag, "no button template for category ", types.id, "; it gets no button");
        return;
    }
    Node* button = prefabs->Clone(*templ, content);
    if (!button) return;
    button->SetName("type" + std::to_string(types.id));
    UIRect& r = button->Rect();
    if (dressUp) {
        r.anchoredPosition = {0, -(kTypeButtonPad + kTypeButtonStep * static_cast<float>(typeButton.size()))};
        auto* c = button->Add<TypeController>();
        c->lockHint = lockTypeToolTips;
        c->Init(types, index);
        typeButton.push_back(c);
    } else {
        r.anchoredPosition = {kMakeupButtonPad + kMakeupButtonStep * static_cast<float>(typeMakeupButton.size()), 0};
        auto* c = button->Add<TypeMakeupController>();
        c->lockHint = lockTypeToolTips;
        c->Init(types, index);
        typeMakeupButton.push_back(c);
    }
    // Switched on last, when Init has already chosen between the locked and the open look.
    button->SetActive(true);
}

// Once the tutorial is done this picks the first button in display order. During the tutorial it
// picks the category at index 0 of the content table, wherever the sort has put its button; if the
// filter left that category out, nothing is selected.
void UIController::AutoOnClickType() {
    if (TutorialState::Done(GetRuntime())) {
        if (!typeButton.empty()) typeButton.front()->OnClick(true);
        return;
    }
    for (TypeController* b : typeButton)
        if (b->typeIndex == 0) {
            b->OnClick(true);
            return;
        }
}

void UIController::SetTypeButtonsInteractable(bool interactable) {
    for (TypeController* b : typeButton)
        if (auto* button = b->GetNode().Get<Button>()) button->interactable = interactable;
    for (TypeMakeupController* b : typeMakeupButton)
        if (auto* button = b->GetNode().Get<Button>()) button->interactable = interactable;
}

// Calls the buttons directly instead of emitting their click signals, because a make-up button
// listens to its signal only while it is shown and a hidden one would keep its mark. Locked
// make-up buttons are unaffected, as OtherTypeClick acts on selected ones only.
void UIController::ResetAllTypeButton() {
    for (TypeController* b : typeButton) b->OtherTypeClick();
    for (TypeMakeupController* b : typeMakeupButton) b->OtherTypeClick();
}

// ---- Popups.

void UIController::ShowPanel(Node& panel) { PopupAnimation::Show(panel); }

void UIController::ClosePanel(Node& panel) { PopupAnimation::Close(panel); }

// ---- The buy-or-hire popup.

void UIController::ShowComfirmBuyPopup(int id, const Item& item) {
    isShowComfirmBuyPopup = true;
    buyItemIndex_ = id;
    buyItem_ = item;
    if (popupComfirm) {
        popupComfirm->SetActive(true);
        // Ends a slide still running on the popup, so that a popup reopened within the half second
        // of its closing is not pulled back down by the old tween.
        GetRuntime().GetTweens().Kill(popupComfirm, false);
        AnchorMoveY(popupComfirm, kBuyPopupShownY, 0.5f);
    }
    Show(btnSubmit, false);
    Show(btnPreview, false);
    // Two different ids are stored: the profile gets the item's own id as text, while
    // ItemController gets the id that the caller passed in.
    if (auto* profile = GameManager::instance) profile->currentItemID = std::to_string(item.id);
    if (auto* items = ItemController::instance) items->currentID = id;

    const std::string price = std::to_string(item.price);
    if (item.price_unit == "1") {
        SetText(descriptionText, "This item costs " + price + " cash");
        Show(objItemSoft, true);
        Show(objItemHard, false);
        SetText(txtPrice, price);
        auto* remote = FirebaseController::instance;
        // Without remote settings the text falls back to 12 hours.
        SetText(txtHireTime, "Use For " + text::Shortest(remote ? remote->hireTime : 12.0f) + " Hours");
        const bool rent = FirebaseController::RentItemByRewardOffered();
        Vec2 buyAt{kBuyAloneX, kBuyButtonY};
        // With hiring offered, exactly one of the two hire buttons shows, depending on whether a
        // rewarded ad is ready, and the buy button moves aside to kBuyWithHireX. Without it both
        // are hidden and the buy button stands at kBuyAloneX.
        if (rent) {
            auto* ads = IronsourceController::instance;
            const bool ready = ads && ads->RewardedVideoAvailable();
            Show(buttonHire, ready);
            Show(buttonHireDisable, !ready);
            // The popup can be opened for another item while an earlier hire ad is still pending;
            // the button then stays off until that ad has ended.
            Interactable(buttonHire, !hireAdPending_);
            if (ready)
                if (auto* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::HireItem);
            buyAt.x = kBuyWithHireX;
        } else {
            Show(buttonHire, false);
            Show(buttonHireDisable, false);
        }
        if (buttonBuy) buttonBuy->Rect().anchoredPosition = buyAt;
        // The hire text labels the hire offer; alone it would sit under the centred buy button.
        if (txtHireTime) txtHireTime->GetNode().SetActive(rent);
        // OnBuyCash turns this button off at the tap, and it is turned on again only here, when
        // the popup next shows a cash item. The gem button below follows the same pattern.
        Interactable(buttonBuy, true);
    } else {
        SetText(descriptionText, "This item costs " + price + " gems.");
        Show(objItemSoft, false);
        Show(objItemHard, true);
        SetText(txtPriceHard, price);
        Interactable(buttonBuyHard, true);
    }
}

void UIController::CloseComfirmAdsBuyPopup() {
    if (!isShowComfirmBuyPopup) return;
    SoundController::PlaySFX(GetRuntime(), "close_popup");
    // While an ad is pending the button is left off, because the callback in OnHire decides when
    // it comes back.
    if (!hireAdPending_) Interactable(buttonHire, true);
    if (popupComfirm) {
        GetRuntime().GetTweens().Kill(popupComfirm, false);
        AnchorMoveY(popupComfirm, kBuyPopupHiddenY, 0.5f);
    }
    Show(btnSubmit, true);
    Show(btnPreview, true);
}

// Starts the rewarded ad and closes the popup at once, without waiting for the result. The pending
// flag is set before WatchAds is called, so that a callback which runs immediately still finds it
// set and clears it last. Without a GameController the attempt ends on the spot as not hired.
void UIController::OnHire() {
    if (hireAdPending_) return;
    hireAdPending_ = true;
    Interactable(buttonHire, false);
    auto ended = [this, token = Token()](bool hired) {
        // The ad may outlast this screen, so the token is tested before any member is used.
        if (token.expired()) return;
        hireAdPending_ = false;
        // An ad that ended without a reward gives the button back.
        if (!hired) Interactable(buttonHire, true);
    };
    if (auto* g = GameController::instance)
        g->WatchAds("clothes", ended);
    else
        ended(false);
    CloseComfirmAdsBuyPopup();
}

void UIController::OnBuyCash() {
    // Without a profile the balance counts as 0, so an item with a price above 0 leads to the
    // free-cash popup.
    const int32_t balance = GameManager::instance ? GameManager::instance->Balance(Currency::Soft) : 0;
    // With 250 cash and a price of 300 the free-cash popup opens over the offer, which stays open
    // so the player can try again. An equal balance is enough to buy.
    if (balance < buyItem_.price) {
        ShowFreeCash(PopupFreeCashPlacement::BuyItem);
        return;
    }
    Interactable(buttonBuy, false);
    // The copy keeps the purchase and the tracking below on the same item, even if buyItem_ is
    // replaced along the way.
    const Item item = buyItem_;
    auto* g = GameController::instance;
    const bool bought = g && g->BuyItem(buyItemIndex_, item, "clothes", item.price_unit);
    CloseComfirmAdsBuyPopup();
    // The popup is closed whether or not the purchase went through, but only a completed one is
    // reported to the trackers.
    if (!bought) return;
    const bool event = LoadDataController::IsEventMatch();
    const std::string topic = LoadDataController::CurrentTopicName();
    if (auto* log = LogTrackingEvent::instance)
        log->LogEvent(event ? "event_buy_item_cash" : "normal_buy_item_cash",
                      {TrackingParameter("item", item.id), TrackingParameter("topic_value", topic)});
    if (auto* adjust = AdjustManager::instance) {
        if (event)
            adjust->PushEvent_Event_buy_item_cash(topic, std::to_string(item.id));
        else
            adjust->PushEvent_Normal_buy_item_cash(topic, std::to_string(item.id));
    }
}

// Follows the same path as OnBuyCash with the hard balance, except that too few gems open the shop
// instead of the free-cash popup and a purchase is reported to Adjust alone.
void UIController::OnBuyGem() {
    const int32_t balance = GameManager::instance ? GameManager::instance->Balance(Currency::Hard) : 0;
    if (balance < buyItem_.price) {
        ShowShopPanel(PlacementOpenShop::BuyItemGem);
        return;
    }
    Interactable(buttonBuyHard, false);
    const Item item = buyItem_;
    auto* g = GameController::instance;
    const bool bought = g && g->BuyItem(buyItemIndex_, item, "clothes", item.price_unit);
    CloseComfirmAdsBuyPopup();
    if (!bought) return;
    if (auto* adjust = AdjustManager::instance) {
        if (LoadDataController::IsEventMatch())
            adjust->PushEvent_Event_buy_item_gem(LoadDataController::CurrentTopicName(), std::to_string(item.id));
        else
            adjust->PushEvent_Normal_buy_item_gem(LoadDataController::CurrentTopicName(), std::to_string(item.id));
    }
}

void UIController::OnConfirmSubmit() {
    // Turned off before anything else runs, so a second tap cannot submit the match twice.
    Interactable(confirmSubmitPanel ? confirmSubmitPanel->FindDeep("btnConfirmSubmit") : nullptr, false);
    if (auto* tutorial = TutorialGameplay::instance) tutorial->ConfirmSubmitClick();
    if (auto* g = GameController::instance) g->Submit();
}

// ---- Slides.

void UIController::PreviewModel() {
    if (previewState == 1) {
        previewState = 0;
        HideListItem(false);
        // Without a background there is no slide to wait for, so the end state is set at once;
        // otherwise the preview button would stay dead at 0.
        if (!objBackground) previewState = 2;
        AnchorMoveX(objBackground, kBackgroundPreviewX, 0.5f).OnComplete([this] { previewState = 2; });
    } else if (previewState == 2) {
        previewState = 0;
        ShowTapList();
        if (!objBackground) previewState = 1;
        AnchorMoveX(objBackground, kBackgroundListX, 0.5f).OnComplete([this] { previewState = 1; });
    }
}

// Slides the list and the submit button out and shrinks the make-up button. A call during another
// slide is dropped, not queued. The submit button's slide is the one that keeps isMotion set, and
// done clears it at the end.
void UIController::HideListItem(bool isSubmit) {
    if (isMotion) return;
    if (listItemTab) {
        Node* list = listItemTab;
        AnchorMoveX(listItemTab, kListHiddenX, 0.5f).OnComplete([list] { list->SetActive(false); });
    }
    ScaleTo(btnMakeup, 0, 0.5f);
    auto done = [this, isSubmit] {
        isMotion = false;
        // On submission the top bar follows once the controls are gone. Its target is the notch
        // height downwards, the same place ApplySafeArea gives it: a notch of 40 puts it at y =
        // -40.
        if (isSubmit) AnchorMoveY(topBar, -GetRuntime().GetDevice().NotchHeight(), 0.3f);
    };
    // isMotion is raised only when there is a button whose slide will lower it again. Raised
    // without one, it would block each later slide.
    if (!btnSubmit) return done();
    isMotion = true;
    AnchorMoveY(btnSubmit, kSubmitHiddenY, 0.5f).OnComplete(done);
}

void UIController::ShowTapList() {
    if (isMotion) return;
    if (listItemTab) {
        listItemTab->SetActive(true);
        // The list needs 0.4 seconds and the submit button 0.5, so the list has arrived by the
        // time isMotion is cleared.
        AnchorMoveX(listItemTab, kListShownX, 0.4f);
    }
    ScaleTo(btnMakeup, 1, 0.5f);
    if (!btnSubmit) return;
    isMotion = true;
    AnchorMoveY(btnSubmit, kSubmitShownY, 0.5f).OnComplete([this] { isMotion = false; });
}

void UIController::ShowMakeUpTab() {
    // Blocks PreviewModel for as long as the face view is open; HideMakeUpTab lifts the block.
    previewState = 0;
    ScaleTo(btnMakeup, 0, 0.5f);
    if (!makeupTab) return;
    makeupTab->SetActive(true);
    GetRuntime().GetTweens().Kill(makeupTab, false);
    AnchorMoveY(makeupTab, kMakeupTabShownY, 0.5f);
}

// Reverses the face view: the tab slides out while the item list returns, a clothing category is
// selected again and the player model moves back. These run side by side, and only the tab's
// switch-off and the preview state wait for the end of the slide.
void UIController::HideMakeUpTab() {
    auto hidden = [this, tab = makeupTab] {
        if (tab) tab->SetActive(false);
        // During the tutorial the state stays at 0, so the preview button remains without effect
        // after the way back from make-up.
        if (TutorialState::Done(GetRuntime())) previewState = 1;
    };
    if (makeupTab) {
        GetRuntime().GetTweens().Kill(makeupTab, false);
        AnchorMoveY(makeupTab, kMakeupTabHiddenY, 0.5f).OnComplete(hidden);
    } else {
        hidden();
    }
    ShowTapList();
    AutoOnClickType();
    if (transformPlayer) {
        Vec3 home = transformPlayer->localPosition;
        // Only x and y go back to 0; z keeps its current value, so the model's depth does not
        // change.
        home.x = 0, home.y = 0;
        MoveTo(transformPlayer, home, 0.5f);
        ScaleTo(transformPlayer, 1, 0.5f);
    }
}

void UIController::ShowBottomButton() {
    if (!bottomButton) return;
    // Scaled to zero before it is switched on, so it cannot flash at full size before growing.
    bottomButton->localScale = {0, 0, 1};
    bottomButton->SetActive(true);
    ScaleTo(bottomButton, 1, 0.3f);
}

// Swaps two buttons one after the other: the first slides to x = 75 and is hidden, and only then
// is the second shown and slid to x = -75. The whole swap takes one second. The lambdas hold node
// pointers because the reference parameters end with this call.
void UIController::ItemButtonMove(Node& rectIn, Node& rectOut) {
    Node* in = &rectIn;
    Node* out = &rectOut;
    AnchorMoveX(out, 75, 0.5f).OnComplete([in, out] {
        out->SetActive(false);
        in->SetActive(true);
        AnchorMoveX(in, -75, 0.5f);
    });
}

// ---- Shop and free cash.

void UIController::ShowShopPanel(PlacementOpenShop actionSource) {
    if (!shopController) {
        Log::Warn(kTag, "this screen has no shop (source ", static_cast<int>(actionSource), ")");
        return;
    }
    // The source is set before opening, so that it is already known when the shop appears.
    shopController->SetActionSource(actionSource);
    shopController->Open();
}
void UIController::AddGemOnClick() { ShowShopPanel(PlacementOpenShop::AddGemGameplay); }
void UIController::AddCashOnClick() { ShowShopPanel(PlacementOpenShop::AddCashGameplay); }
void UIController::CloseShopPanel() {
    if (shopController) shopController->Close();
}
void UIController::ShowFreeCash(PopupFreeCashPlacement source) {
    if (!popupFreeCashController) {
        Log::Warn(kTag, "this screen has no free-cash popup (source ", static_cast<int>(source), ")");
        return;
    }
    popupFreeCashController->SetActionSource(source);
    popupFreeCashController->Open();
}

// ---- Submission.

void UIController::PrepareForSubmit() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    auto* items = ItemController::instance;
    if (items && !items->CheckRequireItem()) {
        NotFullDressedNotice();
        return;
    }
    if (items && !typeMakeupButton.empty() && !items->CheckHaveMakeup()) {
        if (notHaveMakeupPopup) ShowPanel(*notHaveMakeupPopup);
        return;
    }
    if (confirmSubmitPanel) ShowPanel(*confirmSubmitPanel);
    // The close button is hidden until the tutorial is done, so that a new player is led on to the
    // confirm button.
    Show(objBtnCloseConfirmSubmit, TutorialState::Done(GetRuntime()));
    if (auto* tutorial = TutorialGameplay::instance) tutorial->SubmitClick();
    if (btnSubmit) {
        // CancelSubmit may still be growing the button; that tween has to end first, or it would
        // overwrite the zero scale set here.
        GetRuntime().GetTweens().Kill(btnSubmit, false);
        btnSubmit->localScale = {0, 0, 1};
        btnSubmit->SetActive(false);
    }
}

void UIController::NotFullDressedNotice() {
    if (noticePopup) ShowPanel(*noticePopup);
}

// Shared by the cancel button, the close button and the back key. It grows the submit button back
// from the zero scale that PrepareForSubmit left, and switches it on first so that the growth can
// be seen.
void UIController::CancelSubmit() {
    if (confirmSubmitPanel) ClosePanel(*confirmSubmitPanel);
    if (noticePopup) ClosePanel(*noticePopup);
    if (!btnSubmit) return;
    btnSubmit->SetActive(true);
    ScaleTo(btnSubmit, 1, 0.2f);
}

void UIController::SubmitScene() {
    // The flag is not cleared again in this class, so the sequence runs at most once for each
    // screen.
    if (submitScene_) return;
    submitScene_ = true;
    // The competitor is dressed now but comes on stage only after the countdown.
    if (GameController* game = GameController::instance; game && game->transformCompetitor)
        game->transformCompetitor->groupAlpha = 0;
    StartRoutine(SubmitSequence());
}

// The show after submitting, as one routine: both cards are filled while hidden, pop in after a
// pause, and the waiting panel counts down before the scores are counted. A missing card or
// judging show is skipped and does not stop the sequence.
Routine UIController::SubmitSequence() {
    for (ContestantCard* card : {playerCard, competitorCard}) {
        if (!card) continue;
        card->Fill();
        card->GetNode().SetActive(false);
    }
    co_await Wait(kCardsDelay);
    for (ContestantCard* card : {playerCard, competitorCard}) {
        if (!card) continue;
        Node& node = card->GetNode();
        node.localScale = {0, 0, 1};
        node.SetActive(true);
        ScaleTo(&node, 1, kCardPopSeconds, Ease::OutBack);
    }
    if (waittingPanel) ShowPanel(*waittingPanel);
    waitingTime = static_cast<float>(GetRuntime().Random().judging.Range(kCountdownMin, kCountdownMax));
    SetText(timerText, TimerText(static_cast<int>(waitingTime)));
    GradingScoreAnim* grading = gradingScoreAnim ? gradingScoreAnim : GradingScoreAnim::instance;
    if (grading)
        grading->GetValue();
    else
        Log::Warn(kTag, "no judging show on this screen; the scores are only counted");
    if (GameController* game = GameController::instance; game && game->transformCompetitor)
        game->transformCompetitor->SetActive(true);

    // One tick per second of fixed steps.
    isWaiting = true;
    // The value is shown once before the loop and again after each tick, so a start of 3 shows 3,
    // 2, 1 and 0 over three seconds. The loop ends when 0 has been written, without a further
    // wait.
    while (waitingTime > 0) {
        co_await FixedSteps(kFixedStepsPerSecond);
        waitingTime -= 1;
        SetText(timerText, TimerText(static_cast<int>(waitingTime)));
    }
    isWaiting = false;
    // Started on the game controller, so the counting belongs to it and not to this screen's
    // routine, which ends here.
    if (GameController* game = GameController::instance) game->StartRoutine(game->ScoreCounting());
}

void UIController::CloseWaittingPanel() {
    if (waittingPanel) ClosePanel(*waittingPanel);
    for (ContestantCard* card : {playerCard, competitorCard}) {
        // A card that is not active has nothing to shrink and is passed over.
        if (!card || !card->GetNode().ActiveSelf()) continue;
        Node* node = &card->GetNode();
        // Ends a pop-in that may still be running, so that it does not work against the shrink.
        GetRuntime().GetTweens().Kill(node, true);
        ScaleTo(node, 0, kCardLeaveSeconds, Ease::InBack).OnComplete([node] { node->SetActive(false); });
    }
}

// The minutes are fixed at 0, so the text reads as a clock time only for 0 to 59 seconds. A
// negative count is shown as zero.
std::string UIController::TimerText(int seconds) { return "0:" + text::Round00(static_cast<float>(std::max(seconds, 0))); }

void UIController::CloseLoadingAds() {
    // The ad controller builds the panel into the screen's scene when an ad opens.
    if (!loadingAdPanel) {
        // Climbs to the topmost node because the panel need not lie below this screen. The first
        // panel found is kept, so later calls skip the search.
        Node* sceneRoot = &GetNode();
        while (sceneRoot->Parent()) sceneRoot = sceneRoot->Parent();
        std::vector<LoadingAdPanel*> panels;
        sceneRoot->GetInChildren(panels);
        if (!panels.empty()) loadingAdPanel = &panels.front()->GetNode();
    }
    if (!loadingAdPanel) return;
    if (auto* panel = loadingAdPanel->Get<LoadingAdPanel>())
        panel->ClosePanel();
    else
        loadingAdPanel->SetActive(false);
}

// Keeps three things in step: whether the button takes taps, its tint, and the tooltip, which is
// shown only while submitting is disabled.
void UIController::SetSubmitEnabled(bool enabled) {
    Interactable(btnSubmit, enabled);
    // A disabled submit button is drawn dimmed.
    if (UIImage* image = btnSubmit ? btnSubmit->Get<UIImage>() : nullptr)
        image->color = enabled ? Color::White() : Color{0.7f, 0.7f, 0.7f, 1};
    SetText(txtToolTip, kNeedToBuyText);
    Show(toolTip, !enabled);
}

// ---- Safe area and back key.

void UIController::ApplySafeArea() {
    std::vector<PanelAdjustLayout*> panels;
    // Starts from the parent when there is one, so that layouts placed beside this screen are
    // adjusted as well.
    Node* scene = GetNode().Parent() ? GetNode().Parent() : &GetNode();
    scene->GetInChildren(panels);
    for (PanelAdjustLayout* p : panels) p->Apply();
    // The balance bars sit below the notch, as the rest of the screen's controls do.
    if (topBar && topBar->IsUI()) topBar->Rect().anchoredPosition.y = -GetRuntime().GetDevice().NotchHeight();
    // Written after the loop, so that y = 0 holds for the background whatever the layouts applied;
    // the picture is meant to reach behind the notch.
    if (objBackground && objBackground->IsUI()) objBackground->Rect().anchoredPosition.y = 0;
    if (Node* bg = objBackground ? objBackground->Find("background") : nullptr; bg && bg->IsUI())
        bg->Rect().anchoredPosition.y = 0;
    if (CustomerCareBridge* care = CustomerCareBridge::instance) care->ApplySafeArea();
}

// Returns true when the key has been dealt with here, and false to leave it to a popup that
// handles it. The order matters: popups come first, then the tutorial, which swallows the key,
// then the confirm panel, and only then the view itself.
bool UIController::OnBack() {
    // Popups with their own back handling close themselves.
    if (ButtonBack::AnyShown(GetRuntime())) return false;
    if (!TutorialState::Done(GetRuntime())) return true;
    if (confirmSubmitPanel && confirmSubmitPanel->ActiveSelf()) {
        CancelSubmit();
        return true;
    }
    if (state_gameplay == STATE_GAMEPLAY::Makeup) {
        // Does the same as the tab's own back button but without telling the tutorial, which is
        // already done at this point.
        if (auto* g = GameController::instance) g->ZoomOutFace(false);
    } else if (state_gameplay == STATE_GAMEPLAY::DressUp) {
        if (auto* g = GameController::instance) g->PrepareBackHome();
    }
    return true;
}

void UIController::Created() { ClaimInstance(this); }

// Needs the rows from Bind and the prefabs pointer; without them AddTypeButton logs an error for
// each category and the match starts with no buttons.
void UIController::Start() {
    InitTypeItemScroll();
    ApplySafeArea();
    state_gameplay = STATE_GAMEPLAY::DressUp;
    backHandler_ = GetRuntime().GetInput().AddBackHandler(this, [this] { return OnBack(); });
}

void UIController::Destroyed() {
    // The back handler and the stored actions capture this, so they are cut off here before the
    // object goes away.
    backHandler_.Disconnect();
    connections_.clear();
}

}  // namespace vestara
