/*
 * Edits a one-line text held as UTF-8 bytes. Replacements and typed additions go through
 * filtered(), and an edit that alters the text ends in changed(), which updates the widgets before
 * telling listeners. The focus is recorded both here and in the Ui, so activate() and deactivate()
 * keep the two in step; insertText() and backspace() do nothing without it.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

}  // namespace

void InputField::setText(const std::string& text) {
    const std::string next = filtered(text, 0);
    if (next == text_) return;
    text_ = next;
    changed();
}

void InputField::setContentType(InputContentType type) {
    contentType_ = type;
    // Passes the current text through the new rule; listeners hear of it only if the text differs.
    setText(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    setText(text_);
}

bool InputField::isInteractable() const { return interactable_ && CanvasGroup::groupsAllowInteraction(gameObject()); }

void InputField::setTextComponent(Text* text) {
    textComponent_ = text;
    if (text) text->setText(text_);
}
Text* InputField::textComponent() const { return textComponent_.get(); }

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    if (placeholder) placeholder->setEnabled(text_.empty());
}
Graphic* InputField::placeholder() const { return placeholder_.get(); }

void InputField::activate() {
    if (focused_ || !isInteractable() || !isActiveAndEnabled()) return;
    focused_ = true;
    // The Ui ends the edit of the field focused until now, so that field's end-edit listeners run
    // inside this call.
    ui().setFocusedInputField(this);
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared first because setFocusedInputField(nullptr) calls deactivate() on this field again;
    // that inner call then returns at once and the listeners run once.
    focused_ = false;
    if (ui().focusedInputField() == this) ui().setFocusedInputField(nullptr);
    onEndEdit_.invoke(text_);
}

void InputField::insertText(const std::string& utf8) {
    if (!focused_) return;
    const std::string add = filtered(utf8, text_.size());
    if (add.empty()) return;
    text_ += add;
    changed();
}

void InputField::backspace() {
    if (!focused_ || text_.empty()) return;
    // Steps back over continuation bytes to the character's first byte, so a two-byte é goes as a
    // whole.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
    text_.erase(cut);
    changed();
}

// An existing of 0 means a replacement, so counting starts at 0; otherwise the characters in text_
// use up the limit. With limit 3 and text "12", inserting "345" adds only "3".
std::string InputField::filtered(const std::string& utf8, std::size_t existing) const {
    std::string out;
    std::size_t count = existing == 0 ? 0 : codePoints(text_);
    const std::size_t limit = static_cast<std::size_t>(characterLimit_);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        while (i + len < utf8.size() && isContinuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
        const char c = utf8[i];
        bool keep = true;
        if (contentType_ == InputContentType::IntegerNumber) {
            const bool first = existing + out.size() == 0;
            // A minus sign passes only while nothing has been kept before it, so "a-5" gives "-5".
            keep = len == 1 && (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && first));
        } else {
            keep = c != '\n' && c != '\r';  // one line
        }
        if (keep && limit > 0 && count >= limit) break;
        if (keep) {
            out.append(utf8, i, len);
            ++count;
        }
        i += len;
    }
    return out;
}

void InputField::changed() {
    if (Text* t = textComponent_.get()) t->setText(text_);
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
    onValueChanged_.invoke(text_);
}

void InputField::onPointerClick(PointerEventData&) { activate(); }

void InputField::onDisable() { deactivate(); }

}  // namespace engine
