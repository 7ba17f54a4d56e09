/*
 * Gathers static helpers for sounds, button tweens, labels, colours, layout and scene changes.
 * Most accept a null object and then do nothing. Label binding and grey images go through the
 * optional hooks textBinder and greyMaterial, with a plain fallback when a hook is not installed.
 * Both scene loaders stop the running tweens before they ask for the new scene.
 */
#include "framework/tools/ExTools.h"

#include <regex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tools/MusicManager.h"

namespace Vrel {

using engine::GameObject;

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::ExTools", [] {
        ExTools::colliders.clear();
        ExTools::lastSceneName.clear();
    });
} // namespace

// ---- sounds ----

void ExTools::ButtonClickSound(const std::string& name) { MusicManager::PlaySoundMustPlay("Sound/" + name); }
void ExTools::ButtonFailSound(const std::string& name) { MusicManager::PlaySoundMustPlay("Sound/" + name); }
void ExTools::CloseButtonSound(const std::string& name) { MusicManager::PlaySoundMustPlay("Sound/" + name); }
// Takes a full path, unlike the three helpers above, which put "Sound/" in front of a name.
void ExTools::FailButtonSound(const std::string& path) { MusicManager::PlaySoundMustPlay(path); }

// ---- button animations ----

namespace {
// Steps run one after another at 0.1 s each, so three of them take 0.3 s.
void ScaleSteps(engine::Transform* t, std::initializer_list<engine::Vector3> steps) {
    auto seq = engine::Tweens::NewSequence();
    for (const auto& s : steps) seq->Append(engine::Tweens::Scale(t, s, 0.1f));
}
} // namespace

void ExTools::ButtonAnimation(GameObject* go) {
    if (!go || go->IsDestroyed()) return;
    const engine::Vector3 one = engine::Vector3::one();
    // The steps are absolute, so the object ends at scale 1 whatever its scale was before.
    ScaleSteps(go->transform(), {one * 1.05f, one * 0.95f, one});
}

void ExTools::ButtonAnimationBig(GameObject* go) {
    if (!go || go->IsDestroyed()) return;
    // Works from the scale at the time of the call: an object at 2 goes through 2.1, 1.9 and 2,
    // and ends at 2.1.
    const engine::Vector3 s = go->transform()->localScale();
    ScaleSteps(go->transform(), {s * 1.05f, s * 0.95f, s, s * 1.05f});
}

void ExTools::QuickButtonAni() {
    // Nothing may be selected; ButtonAnimation accepts the null.
    if (auto* es = engine::EventSystem::current()) ButtonAnimation(es->currentSelectedGameObject());
}

// ---- texts ----

void ExTools::ToDynamicText(engine::Text* text, std::function<void()> action) {
    if (!text || !action) return;
    // With a binder the action is handed over and the binder decides when it runs; without one it
    // runs once, right here.
    if (textBinder)
        textBinder(text, std::move(action));
    else
        action();
}

void ExTools::AutoToText(engine::Text* text, const std::string& textId) {
    if (!text) return;
    // The action can run later than this call, so it holds a Ref and checks it instead of keeping
    // a raw pointer to the label.
    engine::Ref<engine::Text> target(text);
    ToDynamicText(text, [target, textId] {
        if (auto* t = target.get()) t->setText(VrelExtend::ToText(textId));
    });
}

void ExTools::SetText(engine::Text* text, const std::string& value) {
    // Skips the assignment when the text is already the same.
    if (text && text->text() != value) text->setText(value);
}

void ExTools::SetText(const engine::Ref<engine::Text>& text, const std::string& value) { SetText(text.get(), value); }

std::string ExTools::GetNoHtmlString(const std::string& text) {
    using std::regex;
    // Compiled once and applied in this order. Tags go before entities are decoded, so "&lt;b&gt;"
    // survives the first step, becomes "<b>", and loses its brackets in the loop below, leaving
    // "b". The numeric pattern has to be last, since it deletes every decimal reference the
    // earlier steps did not translate. A line break followed by more white space is removed with
    // it: "a\n  b" becomes "ab".
    static const std::vector<std::pair<regex, std::string>> steps = [] {
        const auto f = std::regex::ECMAScript | std::regex::icase;
        return std::vector<std::pair<regex, std::string>>{
            {regex("<(.[^>]*)>", f), ""},
            {regex("([\\r\\n])[\\s]+", f), ""},
            {regex("-->", f), ""},
            {regex("<!--.*", f), ""},
            {regex("&(quot|#34);", f), "\""},
            {regex("&(amp|#38);", f), "&"},
            {regex("&(lt|#60);", f), "<"},
            {regex("&(gt|#62);", f), ">"},
            {regex("&(nbsp|#160);", f), " "},
            {regex("&(iexcl|#161);", f), "\xC2\xA1"},
            {regex("&(cent|#162);", f), "\xC2\xA2"},
            {regex("&(pound|#163);", f), "\xC2\xA3"},
            {regex("&(copy|#169);", f), "\xC2\xA9"},
            {regex("&#(\\d+);", f), ""},
        };
    }();
    std::string s = text;
    for (const auto& [re, by] : steps) s = std::regex_replace(s, re, by);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<' || s[i] == '>') continue;
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += s[i];
    }
    static const regex spaces("\\s+");
    const auto first = out.find_first_not_of(" \t\r\n\f\v");
    // A text of nothing but white space has no first character to cut from and gives "".
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(" \t\r\n\f\v") - first + 1);
    // Each remaining run of white space, single line breaks included, becomes one space.
    return std::regex_replace(out, spaces, " ");
}

// ---- colours ----

engine::Color ExTools::GetColor(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<int> d;
    for (char c : text) {
        const int v = hex(c);
        // Any character that is not a hex digit, a leading '#' included, makes the whole result
        // transparent black, as does an unsupported length.
        if (v < 0) return {0, 0, 0, 0};
        d.push_back(v);
    }
    std::vector<int> bytes;
    // A short digit stands for itself doubled, and times 17 does that: "F80" gives 255, 136, 0,
    // the same as "FF8800".
    if (d.size() == 3 || d.size() == 4)
        for (int v : d) bytes.push_back(v * 17);
    else if (d.size() == 6 || d.size() == 8)
        for (size_t i = 0; i < d.size(); i += 2) bytes.push_back(d[i] * 16 + d[i + 1]);
    else
        return {0, 0, 0, 0};
    // Without alpha digits the colour is opaque.
    if (bytes.size() == 3) bytes.push_back(255);
    return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
}

std::string ExTools::GetHtmlColor(const engine::Color& c) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (float v : {c.r, c.g, c.b}) {
        // Clamping keeps both digit indexes within 0 to 15, and adding 0.5 rounds to the nearest:
        // 0.5 becomes 128, written "80". Alpha is not written.
        const int b = static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void ExTools::SetGray(engine::Image* image, bool gray) {
    if (!image) return;
    // A null material also results when grey is wanted but no hook is installed.
    image->setMaterial(gray && greyMaterial ? greyMaterial(false) : nullptr);
}

void ExTools::SetGrayAllGameObject(GameObject* go, bool gray) {
    if (!go) return;
    // Fetched once and shared by all images found; images on inactive objects are left alone.
    auto material = gray && greyMaterial ? greyMaterial(true) : nullptr;
    for (auto* image : go->GetComponentsInChildren<engine::Image>(false)) image->setMaterial(material);
}

// ---- objects and layout ----

void ExTools::MySetActive(GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

namespace {
template <class T> void RebuildEach(const std::vector<T*>& list, bool backwards) {
    auto rebuild = [](T* c) {
        // Components whose transform is not a RectTransform are skipped.
        if (auto* rt = dynamic_cast<engine::RectTransform*>(c->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    };
    if (backwards)
        for (auto it = list.rbegin(); it != list.rend(); ++it) rebuild(*it);
    else
        for (auto* c : list) rebuild(c);
}
} // namespace

void ExTools::LayoutRefresh(GameObject* go) {
    // parents come first in the list, so walking it backwards rebuilds the deepest fitters first
    if (go) RebuildEach(go->GetComponentsInChildren<engine::ContentSizeFitter>(true), true);
}

void ExTools::LayoutHGroupRefresh(GameObject* go) {
    // Differs from LayoutRefresh in two ways: inactive objects are left out, and the list is
    // walked forwards. LayoutVGroupRefresh does the same for vertical groups.
    if (go) RebuildEach(go->GetComponentsInChildren<engine::HorizontalLayoutGroup>(false), false);
}

void ExTools::LayoutVGroupRefresh(GameObject* go) {
    if (go) RebuildEach(go->GetComponentsInChildren<engine::VerticalLayoutGroup>(false), false);
}

// ---- tweens and time ----

std::shared_ptr<engine::Tween> ExTools::GetTimer(engine::Object* target, float duration) {
    // Both callbacks share this heap value, so it lives as long as the tween holds them, well
    // after this function returns. It runs from 0 to 1 over `duration`.
    auto value = std::make_shared<float>(0.0f);
    auto t =
        engine::Tweens::To<float>([value] { return *value; }, [value](const float& v) { *value = v; }, 1.0f, duration);
    t->SetTarget(target);
    return t;
}

std::shared_ptr<engine::Sequence> ExTools::GetSequence(engine::Object* target) {
    auto s = engine::Tweens::NewSequence();
    s->SetTarget(target);
    return s;
}

float ExTools::GetUnScaledDeltaTime() {
    const float dt = engine::Time::unscaledDeltaTime();
    // A frame longer than half a second counts as 0.02 s, so a 3 s stall does not make timers
    // jump; exactly 0.5 passes unchanged.
    return dt > 0.5f ? 0.02f : dt;
}

// ---- scenes ----

bool ExTools::LoadScene(const std::string& sceneName, engine::LoadSceneMode mode, bool) {
    // Done for every mode, so an additive load also ends the tweens of scenes that stay.
    engine::Tweens::KillAll(false);
    // Memory is released as the old scene's objects go; there is no collector to run.
    return engine::SceneManager::LoadScene(sceneName, mode);
}

std::shared_ptr<engine::AsyncOperation> ExTools::LoadSceneAsync(const std::string& sceneName, bool) {
    engine::Tweens::KillAll(false);
    auto operation = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    // The loaded scene waits until the caller sets allowSceneActivation to true. The operation can
    // be null, which the caller has to check too.
    if (operation) operation->allowSceneActivation = false;
    return operation;
}

// ---- development helpers ----

std::string ExTools::GetReleasePathByFullName(const std::string& fullName) {
    // Cuts at the first "Assets": "D:\game\Assets\a.png" becomes "Assets/a.png". Without a match
    // the whole path is kept and only its slashes change.
    const auto at = fullName.find("Assets");
    std::string out = at == std::string::npos ? fullName : fullName.substr(at);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace Vrel
