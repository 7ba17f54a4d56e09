#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Text;

// Reveals a text's characters one after another (rich-text tags keep their effect while hidden
// characters are not drawn).
class Typewriter : public Component {
public:
    static constexpr const char* kTypeName = "Typewriter";

    float charactersPerSecond = 20.0f;
    // Runs on real time, so it types while the game is paused.
    bool useUnscaledTime = true;
    UiEvent<> onComplete;

    // Shows `text` on the Text of this object from its first character.
    void Play(std::string text);
    // Shows everything at once and completes.
    void Skip();
    bool isPlaying() const { return playing_; }
    int shownCharacters() const { return static_cast<int>(shown_); }

    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    bool playing_ = false;
    float shown_ = 0;
    Text* target() const;
    void Finish();
};

} // namespace engine
