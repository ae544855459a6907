// Keeps its object out of sight for a new player: whenever the object is shown, it hides itself
// while "FIRST_WIN" is true (its default; nothing in the game clears it).
#pragma once

#include "engine/Component.h"

namespace vestara {

class HideOnFirstPlay : public Component {
public:
    static constexpr const char* kFirstWinKey = "FIRST_WIN";

    void Shown() override;
};

}  // namespace vestara
