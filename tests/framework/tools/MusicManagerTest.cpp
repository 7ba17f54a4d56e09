/*
 * Checks which audio sources MusicManager starts, reuses, mutes and stops, using a backend that
 * records calls as text instead of a real device. Much of the manager's state is static (the
 * pooled sources, the shared sound source, the music source, the hooks), so SetUp puts engine,
 * clips, settings and hooks back before a manager is made. Tests then call the manager, run frames
 * where time matters, and read either the sources themselves or the recorded calls.
 */
#include "framework/tools/MusicManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Resources.h"
#include "framework/events/ActionEvent.h"
#include "tests/support/TestEnv.h"

using engine::AudioSource;
using Vrel::MusicManager;

namespace {

constexpr const char* kHit = "Sound/hit_body";
constexpr const char* kClick = "Sound/button_click_2";
constexpr const char* kMusic = "Sound/music_hall";

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::AudioClip::UnloadAll();
        engine::PlayerSettings::DeleteAll();
        auto made = std::make_unique<engine::RecordingAudioBackend>();
        // Taken before the move: Audio owns the backend afterwards, so rec must not be used once
        // TearDown has put null in its place.
        rec = made.get();
        engine::Audio::SetBackend(std::move(made));
        // clips last long enough that nothing ends by itself unless a test says so
        for (const char* p : {kHit, kClick, kMusic, "Sound/button_tag", "Sound/uplv"})
            rec->SetClipLength(*engine::Resources::Resolve(p), 100.0f);
        // The hooks are static and outlive a test. Those set below capture test locals by
        // reference, so one left over would reach variables that no longer exist.
        MusicManager::battleSoundGate = nullptr;
        MusicManager::adsMuteSubscriber = nullptr;
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(m);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        engine::Log::RemoveSink(sink);
        engine::Audio::SetBackend(nullptr);
    }
    MusicManager* Make() { return engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>(); }
    // Counts pooled sources playing the clip at this moment; PlaysOf counts starts instead,
    // including sounds that have since ended.
    int PlayingPooled(const std::string& path) {
        int n = 0;
        for (auto& slot : MusicManager::audios)
            if (auto* s = slot.get(); s->isPlaying() && s->clip.shared() && s->clip.shared()->path == path) ++n;
        return n;
    }
    // Searches the backend's record for calls that begin with this file. The space after the name
    // keeps it from matching a longer file name, and the path must resolve to a file.
    int PlaysOf(const std::string& path) {
        const std::string file = *engine::Resources::Resolve(path);
        int n = 0;
        for (auto& c : rec->calls)
            if (c.rfind("Play " + file + " ", 0) == 0) ++n;
        return n;
    }
    engine::RecordingAudioBackend* rec = nullptr;
    int sink = -1;
    std::vector<std::string> warnings;
};

} // namespace

TEST_F(MusicManagerTest, MusicPlaysOnceKeepsPlayingAndAMissingClipKeepsIt) {
    Make();
    MusicManager::PlayMusic(kMusic);
    MusicManager::PlayMusic(kMusic);
    EXPECT_EQ(PlaysOf(kMusic), 1) << "the same track is not restarted";
    EXPECT_TRUE(MusicManager::backMusicSource.get()->loop);

    MusicManager::PlayMusic("Sound/no_such_music");
    // The repeated request must neither disturb the running track nor add a second warning.
    MusicManager::PlayMusic("Sound/no_such_music");
    EXPECT_TRUE(MusicManager::backMusicSource.get()->isPlaying());
    EXPECT_EQ(MusicManager::backMusicSource.get()->clip.shared()->path, kMusic);
    int logged = 0;
    for (auto& w : warnings) logged += w.find("no_such_music") != std::string::npos;
    EXPECT_EQ(logged, 1);

    MusicManager::StopMusic();
    MusicManager::PlayMusic(kMusic);
    EXPECT_EQ(PlaysOf(kMusic), 2) << "after a stop the same call starts it again";
}

TEST_F(MusicManagerTest, PooledSoundsCapOneClipAtThreeAndDropWhenAllTenAreBusy) {
    Make();
    for (int i = 0; i < 4; ++i) MusicManager::PlaySoundA(kHit);
    EXPECT_EQ(PlayingPooled(kHit), 3);
    MusicManager::PlaySoundA(kClick);
    EXPECT_EQ(PlayingPooled(kClick), 1) << "another clip still finds a free source";

    // Three hits and one click keep four sources busy. This fills the other six directly, since
    // going through PlaySoundA would stop at three of the same clip.
    for (auto& slot : MusicManager::audios)
        if (auto* s = slot.get(); !s->isPlaying()) {
            s->setClip(MusicManager::GetClip("Sound/button_tag"));
            s->Play();
        }
    MusicManager::PlaySoundA("Sound/uplv");
    EXPECT_EQ(PlaysOf("Sound/uplv"), 0);
    EXPECT_EQ(MusicManager::soundSource.get()->oneShotCount(), 0) << "the shared source is no fallback";
}

TEST_F(MusicManagerTest, AMissingSoundIsToldOnceAndPlaysNothing) {
    MusicManager* music = Make();
    // Six requests through two entry points may give one warning in total, so both have to share
    // what is known about missing paths.
    for (int i = 0; i < 3; ++i) {
        MusicManager::PlaySoundA("Sound/no_such_sound");
        music->PlaySoundByTime("Sound/no_such_sound", 1.0f);
    }
    engine::Engine::Tick(0.1f);
    EXPECT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.back());
    for (auto& slot : MusicManager::audios) EXPECT_FALSE(slot.get()->isPlaying());
}

TEST_F(MusicManagerTest, BattleSoundsWaitFiveFramesAndNeedABattle) {
    Make();
    // No gate is set yet, which counts as being outside a battle.
    MusicManager::PlayBattleSound(kHit);
    EXPECT_EQ(PlaysOf(kHit), 0);
    EXPECT_FALSE(MusicManager::soundPools.ContainsKey(kHit)) << "no cooldown outside a battle";

    bool battle = true;
    MusicManager::battleSoundGate = [&] { return battle; };
    MusicManager::PlayBattleSound(kHit);
    arpg::test::RunFrames(1);
    MusicManager::PlayBattleSound(kHit);
    MusicManager::PlayBattleSound(kClick);
    EXPECT_EQ(PlaysOf(kHit), 1);
    EXPECT_EQ(PlaysOf(kClick), 1) << "paths do not block each other";
    // This makes 1 + 4 = 5 frames since the first play. The refused call after frame one must not
    // restart the wait, or only four frames would have passed and the next call would be refused
    // too.
    arpg::test::RunFrames(4);
    MusicManager::PlayBattleSound(kHit);
    EXPECT_EQ(PlaysOf(kHit), 2) << "five updates later it plays again";

    battle = false; // the chapter map shows
    // Five frames let the wait run out, so only the gate can refuse the next call.
    arpg::test::RunFrames(5);
    MusicManager::PlayBattleSound(kHit);
    EXPECT_EQ(PlaysOf(kHit), 2);
    EXPECT_FALSE(MusicManager::soundPools.ContainsKey(kHit));
}

TEST_F(MusicManagerTest, VolumesAreStoredAndAppliedAfterARestart) {
    auto* m = Make();
    // Started before the volume changes, to show that a loop already playing follows the new
    // setting.
    auto* loop = m->PlaySoundLoop(kHit);
    m->SetEFMusicVolume(0);
    MusicManager::SetBGMusicVolume(0.5f);
    EXPECT_EQ(MusicManager::soundSource.get()->volume(), 0);
    EXPECT_EQ(loop->volume(), 0);
    for (auto& slot : MusicManager::audios) EXPECT_EQ(slot.get()->volume(), 0);
    // A volume of 0 does not suppress the sound: it is still started, with v=0.
    MusicManager::PlaySoundA(kClick);
    EXPECT_EQ(rec->calls.back(), "Play " + *engine::Resources::Resolve(kClick) + " v=0 loop=0");

    engine::PlayerSettings::Reload(); // as after a restart
    engine::Engine::Reset();
    // The new manager is given no volumes, so the values checked below can only come from the
    // stored settings.
    Make();
    EXPECT_FLOAT_EQ(MusicManager::backMusicSource.get()->volume(), 0.5f);
    EXPECT_EQ(MusicManager::soundSource.get()->volume(), 0);
    EXPECT_EQ(MusicManager::audios[9].get()->volume(), 0);
}

TEST_F(MusicManagerTest, LoopsAreReusedAndRoomAmbienceKeepsOneLoop) {
    auto* m = Make();
    m->PlayRoomMusic(kHit, true);
    auto* first = m->roomMusic.get();
    m->PlayRoomMusic(kHit, true);
    EXPECT_EQ(m->roomMusic.get(), first);
    EXPECT_EQ(m->loopAudio.size(), 1u);
    m->PlayRoomMusic(kClick, true);
    EXPECT_EQ(m->roomMusic.get(), first) << "the stopped loop is free and taken again";
    EXPECT_EQ(m->roomMusic.get()->clip.shared()->path, kClick);
    // The room loop is still playing and cannot be taken, so a second source is added.
    auto* second = m->PlaySoundLoop(kHit);
    EXPECT_NE(second, first);
    EXPECT_EQ(m->loopAudio.size(), 2u);
    m->ClearAll();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
}

TEST_F(MusicManagerTest, PitchStaysAndTimedLoopsStopAfterTheirTime) {
    auto* m = Make();
    MusicManager::PlaySound(kClick, 1.5f);
    // Gives no pitch and shares the source with the call before it, so the 1.5 set there stays in
    // force for both one-shots.
    MusicManager::PlaySoundMustPlay(kClick);
    EXPECT_FLOAT_EQ(MusicManager::soundSource.get()->pitch(), 1.5f);
    EXPECT_EQ(MusicManager::soundSource.get()->oneShotCount(), 2);

    m->PlaySoundByTime(kHit, 1.0f);
    // 0.2 s have passed of the 1 s asked for; ten more frames make 1.2 s. The clip lasts 100 s, so
    // the stop comes from the time limit and not from the clip's end.
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_EQ(PlayingPooled(kHit), 1);
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_EQ(PlayingPooled(kHit), 0);
}

TEST_F(MusicManagerTest, MusicIsMutedWhileAnAdShowsWhereTheGameAsksForIt) {
    Vrel::ActionEvent<> started, closed;
    // The manager passes itself in, and this hook ties its two ad handlers to the events raised
    // below.
    MusicManager::adsMuteSubscriber = [&](MusicManager& m) {
        started.Add([&m] { m.OnAdsStarted(); }, &m);
        closed.Add([&m] { m.OnAdsClosed(); }, &m);
    };
    Make();
    MusicManager::SetBGMusicVolume(0.5f);
    MusicManager::PlayMusic(kMusic);
    arpg::test::RunFrames(1);
    started.Invoke("ads started");
    EXPECT_EQ(MusicManager::backMusicSource.get()->volume(), 0);
    // The volume returns to the 0.5 chosen above, so muting for the ad must not overwrite that
    // setting.
    closed.Invoke("ads closed");
    EXPECT_FLOAT_EQ(MusicManager::backMusicSource.get()->volume(), 0.5f);
}
