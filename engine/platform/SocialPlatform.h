#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class SocialUserState { Online, OnlineAndAway, OnlineAndBusy, Offline, Playing };

// The score a social platform reports, as an interface the game's own score records implement.
class ISocialScore {
public:
    virtual ~ISocialScore() = default;
    virtual std::string userID() const = 0;
    virtual std::string leaderboardID() const = 0;
    virtual void setLeaderboardID(std::string id) = 0;
    virtual int64_t value() const = 0;
    virtual void setValue(int64_t value) = 0;
    // Unix milliseconds.
    virtual int64_t date() const = 0;
    virtual std::string formattedValue() const = 0;
    virtual int rank() const = 0;
    virtual void ReportScore(std::function<void(bool)> onDone) = 0;
};

// A player as a social platform describes one.
class ISocialUserProfile {
public:
    virtual ~ISocialUserProfile() = default;
    virtual std::string id() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string gameId() const = 0;
    virtual bool isFriend() const = 0;
    virtual SocialUserState state() const = 0;
};

struct SocialAchievement {
    std::string id;
    double percentCompleted = 0; // 0..100
    bool completed = false;
    int64_t lastReportedMs = 0;
};

struct SocialScore {
    std::string leaderboardID;
    std::string userID;
    int64_t value = 0;
    int rank = 0;
    int64_t dateMs = 0;
    std::string formattedValue;
};

struct SocialLocalUser {
    std::string id;
    std::string userName;
    bool authenticated = false;
};

// Achievements and leaderboards of the platform's game service. Every answer comes on the main
// thread in a later frame. Active() is the desktop platform unless a test installs another.
class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;

    virtual void Authenticate(std::function<void(bool success, std::string message)> onDone) = 0;
    virtual SocialLocalUser localUser() const = 0;
    // progress 0..100; a report never lowers what was reached.
    virtual void ReportProgress(const std::string& achievementID, double progress,
                                std::function<void(bool)> onDone) = 0;
    virtual void LoadAchievements(std::function<void(std::vector<SocialAchievement>)> onDone) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardID, std::function<void(bool)> onDone) = 0;
    virtual void LoadScores(const std::string& leaderboardID, std::function<void(std::vector<SocialScore>)> onDone) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardID) = 0;

    static SocialPlatform& Active();
    // Null restores a fresh desktop platform on next use; returns the previous one.
    static std::shared_ptr<SocialPlatform> Install(std::shared_ptr<SocialPlatform> platform);
};

// The desktop stand-in: the local player is always signed in; achievements and each board's best
// score (higher is better) are kept in "Social/records.dat" under the persistent data folder.
class DesktopSocialPlatform : public SocialPlatform {
public:
    DesktopSocialPlatform();
    ~DesktopSocialPlatform() override;

    void Authenticate(std::function<void(bool, std::string)> onDone) override;
    SocialLocalUser localUser() const override;
    void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> onDone) override;
    void LoadAchievements(std::function<void(std::vector<SocialAchievement>)> onDone) override;
    void ReportScore(int64_t score, const std::string& leaderboardID, std::function<void(bool)> onDone) override;
    void LoadScores(const std::string& leaderboardID, std::function<void(std::vector<SocialScore>)> onDone) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardID) override;

    // The file the records live in.
    static std::string RecordsPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
