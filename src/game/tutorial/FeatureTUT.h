// Hints on the home screen for features that have just opened (the daily spin, the road map,
// events): at most one at a time, each until its action is taken once; with none to show, the
// home screen's daily checks run.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;

class FeatureTUT : public Behaviour, public Singleton<FeatureTUT> {
public:
    // Binds the hands below the home screen's root; null (logged) when one is missing.
    static FeatureTUT* Attach(Node& root);

    void OnOpenSpin();
    void OnClaimed();
    void ClickDownloadEvent();

    void Created() override;
};

}  // namespace vestara
