/*
 * Play hides the text and resets a fractional character count, Update grows that count by elapsed
 * time, and Finish, reached from Update, Skip or an empty text, lifts the limit and reports
 * completion.
 */
#include "engine/ui/Typewriter.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace engine {

Text* Typewriter::target() const { return GetComponent<Text>(); }

void Typewriter::Play(std::string text) {
    Text* t = target();
    if (!t) {
        Log::Warning("Typewriter on '" + name() + "' has no Text to type into");
        return;
    }
    t->setText(std::move(text));
    shown_ = 0;
    playing_ = true;
    t->setMaxVisibleCharacters(0);
    if (t->characterCount() == 0) Finish();
}

void Typewriter::Skip() {
    if (playing_) Finish();
}

void Typewriter::Finish() {
    // Cleared before onComplete runs, so a listener may call Play for the next text and its state
    // stays.
    playing_ = false;
    if (Text* t = target()) {
        shown_ = static_cast<float>(t->characterCount());
        t->setMaxVisibleCharacters(-1);
    }
    onComplete.Invoke();
}

void Typewriter::Update() {
    if (!playing_) return;
    Text* t = target();
    if (!t) {
        playing_ = false;
        return;
    }
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The fraction carries over between frames: at 20 per second, frames of 0.016 s add 0.32 each,
    // so the first character appears on the fourth. A speed of zero or less types one per second.
    shown_ += dt * (charactersPerSecond > 0 ? charactersPerSecond : 1.0f);
    if (shown_ >= static_cast<float>(t->characterCount())) {
        Finish();
        return;
    }
    t->setMaxVisibleCharacters(static_cast<int>(shown_));
}

void Typewriter::Fields(FieldVisitor& v) {
    v("charactersPerSecond", charactersPerSecond);
    v("useUnscaledTime", useUnscaledTime);
}

} // namespace engine
