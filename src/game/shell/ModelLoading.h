// The loading screen's model picture: the alternative picture replaces the default one for
// players in the country that has its own (remote country filter not "ALL" and the stored
// "user_country" "ID"). Checked when shown and again when the remote values arrive.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"

namespace vestara {

class UIImage;

class ModelLoading : public Behaviour {
public:
    static constexpr const char* kAlternativeCountry = "ID";

    UIImage* image = nullptr;
    SpritePtr spriteIndo;

    // Whether the alternative picture applies for these values.
    static bool UsesAlternative(const std::string& remoteCountry, const std::string& userCountry);
    void Apply();

    void Start() override;

private:
    ScopedConnection valuesApplied_;
};

}  // namespace vestara
