// Customer care on the real home screen: the feedback button opens the request form only once the
// support desk has started; a sent request lands in the desk's outbox in the data folder.
#include "game/social/CustomerCareBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/UIText.h"
#include "game/social/PopupSupportRequest.h"
#include "game/social/SocialTestSupport.h"

namespace vestara {
namespace {

using testing::SocialWorld;

// Clicks the feedback button as a player would and gives the form half a second to appear. The
// menu must already be open. Returns nullptr when there is no bridge or the bridge holds no form,
// which is how a test sees that nothing opened.
PopupSupportRequest* OpenForm(SocialWorld& w) {
    SocialWorld::Click(w.Find("panelSafe/btnFeedback"));
    w.Run(0.5);
    Node* form = CustomerCareBridge::instance ? CustomerCareBridge::instance->Form() : nullptr;
    return form ? form->Get<PopupSupportRequest>() : nullptr;
}

TEST(CustomerCareBridgeTest, ADeskNotStartedOpensNothing) {
    SocialWorld w;
    w.device.supportDesk.ready = false;
    w.OpenMenu();
    ASSERT_TRUE(SocialWorld::Shown(w.Find("panelSafe/btnFeedback")));
    EXPECT_EQ(OpenForm(w), nullptr);
    // The desk is not even asked to clear its earlier state: the readiness check comes before any
    // work on the form.
    EXPECT_EQ(w.device.supportDesk.cleared, 0);
}

TEST(CustomerCareBridgeTest, ASentRequestLandsInTheOutboxOnceAndThePlayerIsThanked) {
    SocialWorld w;
    w.OpenMenu();
    PopupSupportRequest* form = OpenForm(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(w.device.supportDesk.cleared, 1) << "what an earlier form left is cleared";

    // An empty text is not sent.
    form->field->SubmitText("   ");
    // Spaces alone count as empty, and the same form stays usable for the real text sent next.
    SocialWorld::Click(&form->btnSend->GetNode());
    EXPECT_EQ(form->txtMessage->text, PopupSupportRequest::kEmptyText);
    EXPECT_TRUE(w.device.supportDesk.outbox.empty());

    form->field->SubmitText("My bag vanished after the match");
    SocialWorld::Click(&form->btnSend->GetNode());
    EXPECT_EQ(form->txtMessage->text, PopupSupportRequest::kThanksText);
    ASSERT_EQ(w.device.supportDesk.outbox.size(), 1u);
    // The outbox holds file paths under the persistent root, not the requests themselves, so the
    // stored JSON is read back from disk.
    auto text = w.files.ReadText(FileRoot::Persistent, w.device.supportDesk.outbox[0]);
    ASSERT_TRUE(text);
    const auto request = nlohmann::json::parse(*text);
    EXPECT_EQ(request["subject"], PopupSupportRequest::kSubject);
    EXPECT_EQ(request["details"], "My bag vanished after the match");
    EXPECT_EQ(request["tags"], nlohmann::json(CustomerCareBridge::kCommonTags));

    // The button now closes the form, which goes away.
    SocialWorld::Click(&form->btnSend->GetNode());
    w.Run(0.5);
    // Asked of the bridge and not through the form pointer, because the form may be gone by now.
    EXPECT_EQ(CustomerCareBridge::instance->Form(), nullptr);
    // The same button that sent the request was clicked again to close the form, and that click
    // must not send a second copy.
    EXPECT_EQ(w.device.supportDesk.outbox.size(), 1u);
}

TEST(CustomerCareBridgeTest, ARequestTheDeskCannotKeepLetsThePlayerTryAgain) {
    SocialWorld w;
    w.OpenMenu();
    PopupSupportRequest* form = OpenForm(w);
    ASSERT_NE(form, nullptr);
    // Broken only after the form is open, so that sending is the step that fails. The folder has
    // to go first, since a file cannot be created under a name a folder still holds.
    std::filesystem::remove_all(w.dir.Path() / "files");
    // The unnamed stream is closed at the end of this statement, so the file is in place before
    // the send. No path below a plain file can be created, which makes the desk's write fail.
    std::ofstream(w.dir.Path() / "files") << "a file where the data folder should be";
    form->field->SubmitText("Hello");
    SocialWorld::Click(&form->btnSend->GetNode());
    EXPECT_EQ(form->txtMessage->text, PopupSupportRequest::kFailedText);
    // The button stays enabled and nothing is listed in the outbox, so another try starts from a
    // clean state.
    EXPECT_TRUE(form->btnSend->interactable);
    EXPECT_TRUE(w.device.supportDesk.outbox.empty());
}

}  // namespace
}  // namespace vestara
