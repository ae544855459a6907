// The home screen's top bar: the player's name, avatar and trophies, kept in step with the player
// profile for as long as the bar exists (its cash and gem bars are currency bars of their own).
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;
class UIImage;
class UIText;

class HomeTopBar : public Behaviour {
public:
    UIText* playerName = nullptr;
    UIImage* playerAvatar = nullptr;
    UIText* txtSoftCurrency = nullptr;
    UIText* txtHardCurrency = nullptr;
    UIText* txtTrophies = nullptr;

    // Binds the fields to the bar's nodes (below root, at "topBar/..."); null, logged, when one
    // is missing.
    static HomeTopBar* Attach(Node& root);

    void Start() override;

private:
    ScopedConnection trophies_, avatar_, name_;
};

}  // namespace vestara
