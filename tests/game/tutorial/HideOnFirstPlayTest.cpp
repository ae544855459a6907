// An object marked for new players hides itself whenever it is shown while "FIRST_WIN" is true,
// which is its default; with the key false it stays.
#include "game/tutorial/HideOnFirstPlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

TEST(HideOnFirstPlayTest, HidesWhileFirstWinIsTrue) {
    for (const std::optional<bool> firstWin : {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
        SCOPED_TRACE(firstWin ? (*firstWin ? "true" : "false") : "absent");
        auto prefs = Prefs::Open(":memory:");
        if (firstWin) PlayerPrefsX::SetBool(*prefs, HideOnFirstPlay::kFirstWinKey, *firstWin);
        Runtime runtime;
        runtime.prefs = prefs.get();
        Node* parent = runtime.CreateNode("menu");
        Node* marked = parent->CreateChild("badge");
        Node* child = marked->CreateChild("icon");
        parent->SetActive(false);
        marked->Add<HideOnFirstPlay>();
        const bool stays = firstWin == false;
        for (int showing = 0; showing < 2; ++showing) {
            parent->SetActive(true);
            runtime.Tick(1.0 / 60);
            EXPECT_EQ(marked->ActiveInHierarchy(), stays);
            EXPECT_EQ(child->ActiveInHierarchy(), stays);
            // Shown again later (a screen that opens twice): hidden again.
            marked->SetActive(true);
            EXPECT_EQ(marked->ActiveInHierarchy(), stays);
            parent->SetActive(false);
        }
    }
}

}  // namespace
}  // namespace vestara
