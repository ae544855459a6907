// A one-line (or multi-line) text entry. A tap focuses it (when interactable); typed text is
// appended up to characterLimit code points; ending the edit (Enter on a single line, a touch
// elsewhere, or EndEdit) reports the text through onEndEdit. A child UIText shows the text and an
// optional placeholder child shows while it is empty. Text that is not valid UTF-8 loses its bad
// bytes (logged).
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/NodeRef.h"
#include "engine/PointerHandler.h"
#include "engine/core/Signal.h"

namespace vestara {

class InputField : public Component, public PointerHandler {
public:
    int characterLimit = 0;  // code points; 0 = no limit
    bool interactable = true;
    bool multiLine = false;  // single-line fields drop line breaks, and Enter ends the edit

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    Signal<bool> onFocusChanged;

    const std::string& Text() const { return text_; }
    // Replaces the text (limit applied) without ending an edit.
    void SetText(std::string_view text);
    // As if the player focused the field, typed this text in place of the old one and ended the
    // edit: onValueChanged (if different), then onEndEdit. False (logged) when not interactable.
    bool SubmitText(std::string_view text);

    bool IsInteractable() const;
    bool IsFocused() const { return focused_; }
    // Focuses the field (when interactable); the front end opens the keyboard for it.
    void BeginEdit();
    // Appends typed text while focused (a line break ends a single-line edit).
    void Type(std::string_view typed);
    // Removes the last code point while focused.
    void Backspace();
    // Leaves the field and reports the text (nothing when not focused).
    void EndEdit();

    // The node whose UIText shows the text (default: a child named "Text", else the first child
    // with a UIText that is not the placeholder).
    Node* TextView();
    void SetTextView(Node* node);
    // Shown while the text is empty (default: a child named "Placeholder").
    Node* Placeholder();
    void SetPlaceholder(Node* node);

    bool WantsClick() const override { return true; }
    void PointerClick(const PointerEvent&) override { BeginEdit(); }

    void Created() override;
    void Start() override;
    void Hidden() override;

private:
    std::string Clean(std::string_view text) const;
    void Assign(std::string text);
    void ShowText();

    std::string text_;
    bool focused_ = false;
    NodeRef textView_;
    NodeRef placeholder_;
    ScopedConnection touch_;
};

}  // namespace vestara
