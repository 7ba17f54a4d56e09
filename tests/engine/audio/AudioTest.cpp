/*
 * Tests audio sources, one-shots, listener-wide volume and pause, and background music without a
 * sound device. A recording backend takes the device's place, and the tests compare the source's
 * own state with the voices and calls recorded there. Time moves only through frames of 0.1 s, so
 * playback positions can be worked out by hand. One test removes the backend to check that the
 * same calls still work with none.
 */
#include "engine/audio/Audio.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/io/FileSystem.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Clips loaded by an earlier test are dropped, so this test's loads start afresh.
        AudioClip::UnloadAll();
        // Stand-in clips in a data folder of this test's own: never written into the shipped assets,
        // which other tests copy while they run.
        Application::SetDataPath(arpg::test::MakeTempDir("audio-data"));
        for (const char* name : {"Sound/hit.ogg", "Sound/rain.ogg", "Music/battle.ogg"}) {
            const std::string path = Application::dataPath() + "/" + name;
            FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(FileSystem::WriteText(path, "not really sound"));
        }
        auto made = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before ownership moves to Audio. It is good only while this
        // backend stays installed.
        rec = made.get();
        Audio::SetBackend(std::move(made));
        // The files hold no sound, so their lengths have to be told to the backend under the
        // resolved path, before a test loads the clips.
        rec->SetClipLength(*Resources::Resolve("Sound/hit"), 0.5f);
        rec->SetClipLength(*Resources::Resolve("Sound/rain"), 2.0f);
        // Listener volume and pause are static, so a value left by another test would carry over
        // without these resets.
        AudioListener::setVolume(1);
        AudioListener::setPause(false);
        source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override { Audio::SetBackend(nullptr); }
    RecordingAudioBackend* rec = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

TEST_F(AudioTest, OneShotsPlayOverTheClipAndEndByThemselves) {
    auto hit = AudioClip::Load("Sound/hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->length, 0.5f);
    source->PlayOneShot(hit, 0.5f);
    source->PlayOneShot(hit);
    EXPECT_FALSE(source->isPlaying()) << "one-shots leave the source's own clip alone";
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(rec->Audible(), 2);
    // 0.6 s is longer than the 0.5 s clip, so both one-shots have run out.
    arpg::test::RunFrames(6, 0.1f);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_EQ(rec->Audible(), 0);
    // The recorded call shows that the one-shot's volume of 0.5 reached the backend and that it
    // does not loop.
    EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "Play " + hit->file + " v=0.5 loop=0"), rec->calls.end());
}

TEST_F(AudioTest, ALoopKeepsPlayingAndAClipEndsAtItsLength) {
    source->setClip(AudioClip::Load("Sound/rain"));
    source->loop = true;
    source->Play();
    arpg::test::RunFrames(30, 0.1f); // 3 s of a 2 s clip
    EXPECT_TRUE(source->isPlaying());
    // 3 s into a looping 2 s clip is 1 s into its second round.
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f);

    // time scale does not slow sound down
    Time::setTimeScale(0);
    source->loop = false;
    // Starts again from the beginning: going on from 1 s would have ended the clip well before the
    // 1.9 s checked next. Two more frames make 2.1 s, past its end.
    source->Play();
    arpg::test::RunFrames(19, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(rec->Audible(), 0);
    // Time scale is global, so it is put back for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(AudioTest, PauseHoldsTimeAndVoices) {
    source->setClip(AudioClip::Load("Sound/rain"));
    source->Play();
    arpg::test::RunFrames(5, 0.1f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A whole second passes while paused, yet the position must stay at the 0.5 s played before.
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    EXPECT_EQ(rec->Audible(), 0);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(rec->Audible(), 1);

    // The source itself is not paused here. Its voice falls silent and its time stands still only
    // because of the listener, so lifting that pause is enough to make it audible again.
    AudioListener::setPause(true); // the listener holds everything
    EXPECT_EQ(rec->Audible(), 0);
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    AudioListener::setPause(false);
    EXPECT_EQ(rec->Audible(), 1);
}

TEST_F(AudioTest, VolumesMultiplyAndMuteSilences) {
    source->setClip(AudioClip::Load("Sound/rain"));
    source->loop = true;
    source->setVolume(0.5f);
    source->Play();
    // Taken after Play so that the voice exists. Being a reference, it shows each later volume
    // change without another lookup.
    auto& voice = rec->voices.rbegin()->second;
    EXPECT_FLOAT_EQ(voice.volume, 0.5f);
    AudioListener::setVolume(0.5f);
    // Source 0.5 x listener 0.5 = 0.25.
    EXPECT_FLOAT_EQ(voice.volume, 0.25f);
    source->setMute(true);
    EXPECT_FLOAT_EQ(voice.volume, 0.0f);
    source->setMute(false);
    source->setVolume(2.0f); // clamped
    // The source is held to 1, and 1 x listener 0.5 = 0.5.
    EXPECT_FLOAT_EQ(voice.volume, 0.5f);

    ASSERT_TRUE(BackgroundMusic::Play("Music/battle", 0.8f));
    // Music follows the listener too: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(rec->musicVolume, 0.4f);
    BackgroundMusic::Pause();
    EXPECT_TRUE(rec->musicPaused);
    BackgroundMusic::Resume();
    EXPECT_TRUE(BackgroundMusic::isPlaying());
    EXPECT_FALSE(BackgroundMusic::Play("Music/none"));
    // A track that cannot be found leaves the current one in place.
    EXPECT_EQ(BackgroundMusic::current(), "Music/battle");
}

TEST_F(AudioTest, WithoutADeviceEverythingRunsOnSilently) {
    // The recording backend is given up here, so rec must not be used in the rest of this test.
    Audio::SetBackend(nullptr);
    source->setClip(AudioClip::Load("Sound/hit"));
    source->Play();
    source->PlayOneShot(source->clip.shared());
    // Only 0.3 s pass, less than the 0.5 s set on the recording backend, so without a device
    // one-shots do not wait for that length.
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_EQ(AudioClip::Load("Sound/missing"), nullptr);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}
