/*
 * Offers stateless helpers for finding and re-parenting scene nodes, loading the grey and colour
 * materials, measuring text, shortening numbers and waiting for web time. Most do their work in a
 * single call and return. OneWedTimeConfirm may instead finish later: it shows the loading panel,
 * waits for the request and then runs one of its two callbacks.
 */
#include "ui/framework/EngineHelper.h"

#include <charconv>

#include "engine/anim/Material.h"
#include "engine/core/Transform.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/WebTime.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/MyScreen.h"

using engine::Transform;

Transform* EngineHelper::FindTheChildNode(engine::GameObject* goParent, const std::string& childName) {
    if (!goParent) return nullptr;
    Transform* parent = goParent->transform();
    if (Transform* direct = parent->Find(childName)) return direct;
    for (int i = 0; i < parent->childCount(); ++i)
        if (Transform* found = FindTheChildNode(parent->GetChild(i)->gameObject(), childName)) return found;
    return nullptr;
}

void EngineHelper::AddChildNodeToParentNode(Transform* parents, Transform* child) {
    if (!child) return;
    child->SetParent(parents, false);
    child->setLocalPosition({0, 0, 0});
    child->setLocalScale({1, 1, 1});
    child->setLocalRotation(engine::Quaternion::identity());
}

void EngineHelper::MyUISetParent(engine::GameObject* go, Transform* pareantTrans) {
    if (!go) return;
    Transform* t = go->transform();
    t->SetParent(pareantTrans, true);
    // Read after SetParent, which alters the local scale to keep the world size. MyScreen::Init
    // has to run before the canvas scale is used below. A local x scale of 2 under a canvas scale
    // of 0.5 becomes 1; z is always set to 1.
    const engine::Vector3 s = t->localScale();
    MyScreen::Init();
    t->setLocalScale({s.x * MyScreen::canvasLocalScaleX, s.y * MyScreen::canvasLocalScaleY, 1});
}

std::shared_ptr<engine::Material> EngineHelper::GetImageGreyShader() {
    return engine::Material::Load(kImageGreyShaderPath);
}

std::shared_ptr<engine::Material> EngineHelper::GetImageGreyShader1() {
    return engine::Material::Load(kImageGreyShader1Path);
}

std::shared_ptr<engine::Material> EngineHelper::GetColorAdjustShader() {
    return engine::Material::Load(kColorAdjustShaderPath);
}

std::shared_ptr<const engine::Sprite> EngineHelper::GetImageGreyBtnImage() {
    return engine::Sprite::Load(kGreyButtonSpritePath);
}

int EngineHelper::CalculateLengthOfText(const engine::Text* tex, const std::optional<std::string>& text) {
    if (!tex) return 0;
    const std::string& s = text ? *text : tex->text();
    auto& metrics = engine::FontMetrics::Current();
    float width = 0;
    // DecodeUtf8 moves `pos` past each character, so the loop has no step of its own. Advances are
    // summed as one line, and the fraction is cut at the end: 120.8 gives 120.
    for (size_t pos = 0; pos < s.size();)
        width += metrics.Advance(tex->font(), engine::DecodeUtf8(s, pos), tex->fontSize(), tex->fontStyle());
    return static_cast<int>(width);
}

namespace {

// The float's shortest fixed text up to its "."; then the unit.
std::string Shortened(float value, const char* unit) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text = ec == std::errc{} ? std::string(buf, end) : std::string("0");
    // The fraction is cut, not rounded: 10,999 becomes 10.999 and shows as "10k".
    if (auto dot = text.find('.'); dot != std::string::npos) text.resize(dot);
    return text + unit;
}

template <class N> std::string LongNumber(N number) {
    // Exactly 10,000,000 is not above the limit and shows as "10000k", and 10,000 stays in full.
    // Negative numbers match neither test and are also written in full.
    if (number > 10000000) return Shortened(static_cast<float>(number) / 1000000.0f, "m");
    if (number >= 10001) return Shortened(static_cast<float>(number) / 1000.0f, "k");
    return std::to_string(number);
}

} // namespace

std::string EngineHelper::LongNumberShow(int32_t number) { return LongNumber(number); }
std::string EngineHelper::LongNumberShow(int64_t number) { return LongNumber(number); }

void EngineHelper::OneWedTimeConfirm(engine::Component*, std::function<void()> haveWebTimeCall,
                                     std::function<void()> noWebTimeCall) {
    if (WebTime::IsWebTimeAvailable()) {
        if (haveWebTimeCall) haveWebTimeCall();
        return;
    }
    if (!VrelUserInfo::IsNetworkAvailable()) {
        if (noWebTimeCall) noWebTimeCall();
        return;
    }
    UIManager::GetInstance()->ShowLoading();
    WebTime::WaitWebTimeRequestFinished(
        [have = std::move(haveWebTimeCall), no = std::move(noWebTimeCall)] {
            // The loading panel closes before either callback runs, so a callback can open its own
            // panel. Availability is asked again because a finished request may still have brought
            // no time.
            UIManager::GetInstance()->CloseLoading();
            if (WebTime::IsWebTimeAvailable()) {
                if (have) have();
            } else if (no) {
                no();
            }
        },
        true);
}
