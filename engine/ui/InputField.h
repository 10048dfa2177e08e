// A one-line text entry: text, placeholder, content type (standard or integer), a character
// limit, and the text entry calls a keyboard backend (or a test) makes while it has the focus.
// A click focuses it; a press elsewhere, submit() or deactivate() ends the edit.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType { Standard, IntegerNumber };

class InputField : public Component, public PointerClickHandler {
  public:
    explicit InputField(GameObject& owner) : Component(owner) {}

    const std::string& text() const { return text_; }
    /// Sets the text as typed (filtered by the content type and limit); no end-edit callback.
    void setText(const std::string& text);
    InputContentType contentType() const { return contentType_; }
    void setContentType(InputContentType type);
    /// Most characters kept; 0 = no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    /// Interactable itself and not switched off by a canvas group above.
    bool isInteractable() const;

    /// The text widget that shows the value, and the graphic shown while the value is empty.
    void setTextComponent(Text* text);
    Text* textComponent() const;
    void setPlaceholder(Graphic* placeholder);
    Graphic* placeholder() const;

    // --- text entry (while focused) ---------------------------------------------------------------
    bool isFocused() const { return focused_; }
    /// Takes the focus (when interactable); the UI keeps at most one field focused.
    void activate();
    /// Ends the edit: loses the focus and runs the end-edit listeners with the text.
    void deactivate();
    /// Inserts UTF-8 text at the end; characters the content type refuses are dropped.
    void insertText(const std::string& utf8);
    /// Removes the last character.
    void backspace();
    /// Enter key: ends the edit.
    void submit() { deactivate(); }

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void onPointerClick(PointerEventData& event) override;
    void onDisable() override;

  private:
    std::string filtered(const std::string& utf8, std::size_t existing) const;
    void changed();

    std::string text_;
    InputContentType contentType_ = InputContentType::Standard;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool focused_ = false;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
