#include "app/HeadlessArtifactRoad.h"

#include <cstdio>

#include "app/HeadlessTaps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/ArtifactViews.h"
#include "heroes/RolePanel.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

enum Stage { kMainPage, kHeroScreen, kInfoPage, kUpgradePage, kDone };

// Frames a screen is looked at before its tap.
constexpr int kLook = 30;
constexpr int32_t kHeroPage = 1;

engine::GameObject* Ready(engine::GameObject* go) {
    return taps::Tappable(go) && taps::TakesTaps(go) && taps::OnTop(go) ? go : nullptr;
}

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

std::string Joined(const std::vector<engine::Ref<engine::Text>>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " / ") + TextOf(t);
    return out;
}

ArtifactPanel* Screen() {
    ArtifactPanel* p = ArtifactPanel::instance.get();
    return p && taps::Shown(p->gameObject()) && taps::TopPopUp() == p ? p : nullptr;
}

} // namespace

bool ArtifactRoad::done() const { return stage_ == kDone; }

engine::GameObject* ArtifactRoad::Next(std::string& what, std::string& where) {
    MainUINode* page = MainUINode::instance.get();
    if (!page || !taps::Shown(page->gameObject())) return nullptr;
    engine::GameObject* target = nullptr;
    switch (stage_) {
    case kMainPage: {
        if (taps::TopPopUp() || ++looks_ < kLook) return nullptr;
        BottomBtn* b = MainUIButtonNode::BottomButton(kHeroPage);
        target = b && b->button ? Ready(b->button->gameObject()) : nullptr;
        what = "the hero page's button";
        where = "MainUINode";
        break;
    }
    case kHeroScreen: {
        RolePanel* hero = RolePanel::instance.get();
        if (!hero || page->currentPageId != kHeroPage || !taps::Shown(hero->gameObject()) || taps::TopPopUp())
            return nullptr;
        if (++looks_ < kLook) return nullptr;
        Artifact* slot = hero->artifacts.empty() ? nullptr : hero->artifacts.front().get();
        target = slot ? Ready(slot->btn_self.get()) : nullptr;
        what = "the first artifact slot";
        where = "RolePanel";
        break;
    }
    case kInfoPage: {
        ArtifactPanel* screen = Screen();
        if (!screen || ++looks_ < kLook) return nullptr;
        int filled = 0;
        for (const auto& slot : screen->artifacts)
            if (slot && slot->artifactDynamic && !taps::Shown(slot->img_unequip.get())) ++filled;
        std::printf("player: the artifact screen shows its info page: totals %s, %d of %zu slots filled, %d artifacts "
                    "listed (frame %d)\n",
                    Joined(screen->baseAttrTxts).c_str(), filled, screen->artifacts.size(),
                    static_cast<int>(screen->showList.size()), engine::Time::frameCount());
        target = screen->gro_btn_types.size() > 1 ? Ready(screen->gro_btn_types[1].get()) : nullptr;
        what = "the upgrade tab";
        where = "ArtifactPanel";
        break;
    }
    case kUpgradePage: {
        ArtifactPanel* screen = Screen();
        if (!screen || screen->curPanelType != ArtifactPanelType::Upgrade || ++looks_ < kLook) return nullptr;
        std::printf("player: the artifact screen shows its upgrade page for \"%s\": \"%s\", values %s, price %s "
                    "(frame %d)\n",
                    TextOf(screen->txt_artifactName).c_str(), TextOf(screen->txt_attrTitle).c_str(),
                    Joined(screen->txt_baseVals).c_str(), TextOf(screen->txt_prog).c_str(), engine::Time::frameCount());
        std::printf("player: the artifact road is done (frame %d)\n", engine::Time::frameCount());
        stage_ = kDone;
        return nullptr;
    }
    default: return nullptr;
    }
    if (!target) return nullptr;
    looks_ = 0;
    ++stage_;
    return target;
}

} // namespace app
