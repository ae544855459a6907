// Customer care for the whole run: the feedback button of the home screen (and the rate-us
// feedback step) opens the support request form when the support desk has started, after
// clearing what an earlier form left; the form is the game's own popup, built over whatever
// screen is showing, and a sent request is filed with the desk (on the desktop: an outbox in the
// data folder). One object kept across scenes; a later copy removes itself.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;
class Prefabs;
class Runtime;
class SupportDeskService;

class CustomerCareBridge : public Behaviour, public Singleton<CustomerCareBridge> {
public:
    static constexpr const char* kFormPrefab = "social/popup_support";
    static constexpr const char* kNotReadyLine = "Something Errot";
    // The tags every request carries.
    static inline const std::vector<std::string> kCommonTags{"vestara", "in_game_form"};

    CustomerCareBridge(SupportDeskService* desk, Prefabs* prefabs) : desk_(desk), prefabs_(prefabs) {}

    // The run's bridge, made (kept alive under its own root) when there is none yet.
    static CustomerCareBridge* Ensure(Runtime& runtime, SupportDeskService* desk, Prefabs* prefabs);

    // Opens the request form, or (desk not started) writes the error line and opens nothing.
    void OpenFeedBack();
    // Keeps the form's bottom edge at the screen's bottom (it covers the screen whole).
    void ApplySafeArea();
    // The form on screen now (null when none is shown).
    Node* Form() const;
    SupportDeskService* Desk() const { return desk_; }

    void Created() override;

private:
    SupportDeskService* desk_;
    Prefabs* prefabs_;
    Node* form_ = nullptr;
    LifetimeToken formToken_;
};

}  // namespace vestara
