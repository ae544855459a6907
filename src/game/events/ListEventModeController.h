// The event list screen: the Live, Upcoming and Completed tabs (ListEventElement), an offline
// popup while the server time is unknown, and a no-live-event marker; it fades out on close and
// the back key closes it. Prefab "events/list_event_panel", nested by the event host.
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class ListEventElement;
class Node;

class ListEventModeController : public Behaviour {
public:
    static constexpr float kFadeSeconds = 0.25f;

    ListEventElement* element = nullptr;
    Node* offlinePopup = nullptr;
    Node* noLiveEvent = nullptr;
    Button* btnClose = nullptr;

    static ListEventModeController* Attach(Node& panel);

    void Open();
    void ClosePanel();
    void HidePanel();
    // Closes and reopens the event panel of the host.
    void SelectEventActive();

    void Created() override;
    void Destroyed() override;

private:
    Routine FadeOut();
    ScopedConnection backHandler_;
    bool closing_ = false;
};

}  // namespace vestara
