// Text entry: editing state, limits and the text shown in the child UIText.
#include "engine/InputField.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

namespace {

// Bytes in the sequence a lead byte starts (1 for anything that cannot start one).
size_t SequenceLength(unsigned char b) {
    // The high bits of a lead byte give the length: 0xE2 & 0xF0 is 0xE0, so three bytes. A stray
    // continuation byte such as 0x80 falls through to 1.
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string InputField::Clean(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    bool dropped = false;
    for (size_t i = 0; i < text.size();) {
        // The length is cut to the bytes that remain, so a sequence broken off at the end fails
        // validation instead of reading past it.
        size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string_view unit = text.substr(i, len);
        if (!text::Utf8Valid(unit)) {
            dropped = true;
            // Only one byte is skipped, so good text after a bad lead byte survives: 0xE2 followed
            // by "A" gives "A".
            ++i;
            continue;
        }
        if (!multiLine && (unit == "\n" || unit == "\r")) {
            ++i;
            continue;
        }
        out.append(unit);
        i += len;
    }
    if (dropped) Log::Warn("InputField", GetNode().Path(), ": text is not valid UTF-8; bad bytes dropped");
    // The limit comes last, so dropped bytes and line breaks do not use it up.
    if (characterLimit > 0) out = text::Utf8Prefix(out, size_t(characterLimit));
    return out;
}

// Unchanged text sends no signal. The view is updated before onValueChanged, so listeners find the
// new text on screen.
void InputField::Assign(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ShowText();
    onValueChanged.Emit(text_);
}

void InputField::SetText(std::string_view text) { Assign(Clean(text)); }

bool InputField::SubmitText(std::string_view text) {
    if (!IsInteractable()) {
        Log::Warn("InputField", GetNode().Path(), ": not interactable; text not submitted");
        return false;
    }
    Assign(Clean(text));
    // Focus is cleared here rather than through EndEdit, which does nothing on an unfocused field
    // and would report the text a second time on a focused one.
    if (focused_) {
        focused_ = false;
        onFocusChanged.Emit(false);
    }
    onEndEdit.Emit(text_);
    return true;
}

bool InputField::IsInteractable() const { return interactable && IsShown() && GetNode().EffectiveInteractable(); }

void InputField::BeginEdit() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    onFocusChanged.Emit(true);
}

// On a single line, "ab\ncd" appends "ab", ends the edit and discards the rest. A call must carry
// whole characters, since Clean drops the halves of one split over two calls.
void InputField::Type(std::string_view typed) {
    if (!focused_) return;
    size_t lineBreak = multiLine ? std::string_view::npos : typed.find_first_of("\r\n");
    Assign(Clean(std::string(text_).append(typed.substr(0, lineBreak))));
    if (lineBreak != std::string_view::npos) EndEdit();
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // The text is valid and not empty here, so n is at least 1. Counting code points removes a
    // character such as "é" whole, though it takes two bytes.
    size_t n = text::Utf8Length(text_);
    Assign(text::Utf8Prefix(text_, n - 1));
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the signals, so a listener that calls EndEdit again does not report twice.
    focused_ = false;
    onFocusChanged.Emit(false);
    onEndEdit.Emit(text_);
}

Node* InputField::TextView() {
    if (Node* n = textView_.Get()) return n;
    Node& self = GetNode();
    Node* found = self.Find("Text");
    if (!found || !found->Get<UIText>()) {
        found = nullptr;
        Node* placeholder = Placeholder();
        for (size_t i = 0; i < self.ChildCount() && !found; ++i) {
            Node* c = self.Child(i);
            // The placeholder may have a UIText too, and must not be taken for the view that shows
            // the typed text.
            if (c != placeholder && c->Get<UIText>()) found = c;
        }
    }
    textView_.Set(found);
    return found;
}

void InputField::SetTextView(Node* node) {
    textView_.Set(node);
    ShowText();
}

Node* InputField::Placeholder() {
    if (Node* n = placeholder_.Get()) return n;
    Node* found = GetNode().Find("Placeholder");
    placeholder_.Set(found);
    return found;
}

void InputField::SetPlaceholder(Node* node) {
    placeholder_.Set(node);
    ShowText();
}

void InputField::ShowText() {
    if (Node* view = TextView())
        if (auto* t = view->Get<UIText>()) t->text = text_;
    if (Node* p = Placeholder()) p->SetActive(text_.empty());
}

void InputField::Created() {
    // A touch anywhere outside the focused field ends its edit.
    touch_ = GetRuntime().GetInput().anyTouch.Connect([this](Vec2 p) {
        if (focused_ && !GetNode().ScreenRect().Contains(p)) EndEdit();
    });
}

// Assign skips unchanged text, so a field that starts empty needs this call to bring up its
// placeholder.
void InputField::Start() { ShowText(); }

void InputField::Hidden() {
    // Hidden fields lose focus quietly; their text stays.
    if (focused_) {
        // onEndEdit is not sent, so an edit cut short by hiding is not reported as finished.
        focused_ = false;
        onFocusChanged.Emit(false);
    }
}

}  // namespace vestara
