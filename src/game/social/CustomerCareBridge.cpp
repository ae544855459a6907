/*
 * Opens the support form over the active scene and keeps track of it. OpenFeedBack checks the
 * desk, builds the form from its prefab and hands it to PopupSupportRequest, which from then on
 * sends, closes and destroys it by itself. The bridge therefore holds the form with a lifetime
 * token and asks Form() before using it.
 */
#include "game/social/CustomerCareBridge.h"

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/core/Log.h"
#include "game/common/PopupAnimation.h"
#include "game/social/PopupSupportRequest.h"
#include "services/DeviceServices.h"

namespace vestara {

namespace {
constexpr const char* kTag = "CustomerCareBridge";
}  // namespace

CustomerCareBridge* CustomerCareBridge::Ensure(Runtime& runtime, SupportDeskService* desk, Prefabs* prefabs) {
    if (instance) return instance;
    Node* node = runtime.CreateNode("CustomerCareBridge");
    runtime.KeepAlive(node);
    return node->Add<CustomerCareBridge>(desk, prefabs);
}

void CustomerCareBridge::Created() {
    // A copy that fails to claim the instance destroys its whole node.
    if (!ClaimInstance(this)) GetRuntime().Destroy(&GetNode());
}

Node* CustomerCareBridge::Form() const {
    // The token is tested first, because form_ keeps its old address after the popup destroys
    // itself.
    return !formToken_.expired() && form_ && form_->ActiveInHierarchy() ? form_ : nullptr;
}

void CustomerCareBridge::OpenFeedBack() {
    if (!desk_ || !desk_->Ready()) {
        Log::Error(kTag, kNotReadyLine);
        return;
    }
    if (Form()) return;  // already open
    desk_->ClearStoredRequest();
    Node* scene = GetRuntime().GetScenes().ActiveRoot();
    Node* form = prefabs_ && scene ? prefabs_->Instantiate(kFormPrefab, scene) : nullptr;
    PopupSupportRequest* popup = form ? PopupSupportRequest::Attach(*form, desk_, kCommonTags) : nullptr;
    if (!popup) {
        Log::Error(kTag, "the support request form cannot be built");
        // A form whose parts did not bind is destroyed, so no half-built popup stays in the scene.
        if (form) GetRuntime().Destroy(form);
        return;
    }
    form_ = form;
    formToken_ = form->Token();
    ApplySafeArea();
    PopupAnimation::Show(*form);
}

void CustomerCareBridge::ApplySafeArea() {
    Node* form = Form();
    if (!form || !form->IsUI()) return;
    UIRect& rect = form->Rect();
    rect.anchorMin.y = 0;
    rect.anchoredPosition.y = 0;
}

}  // namespace vestara
