#pragma once
// Records of the log-in, cloud-save, ranking and purchase code that the game-server client fills
// from its replies. Each holds the fields the client reads or writes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/platform/SocialPlatform.h"

// An account: a channel account, or the game account the server answered with.
struct UserGraph {
    int platform = 0; // 1 WeChat, 2 QQ, 0 not set
    std::string userID;
    std::string oriUserID;
    std::string nickName;
    std::string contact;
    std::string imageUrl;
    bool isGuest = false;

    void Fields(engine::FieldVisitor& v) {
        v("platform", platform);
        v("userID", userID);
        v("oriUserID", oriUserID);
        v("nickName", nickName);
        v("contact", contact);
        v("imageUrl", imageUrl);
        v("isGuest", isGuest);
    }
};

enum class SyncState : int32_t { SyncFailed = -1, SaveNotActivated = 0, Uploaded = 1, Downloaded = 2 };

// The answer of a save synchronisation.
struct SyncDataInfo {
    SyncState syncState = SyncState::SaveNotActivated;
    int64_t version = 0;
    std::vector<uint8_t> data;             // the cloud save as bytes (game-server path)
    std::optional<std::string> dataString; // the cloud save as text (publisher path)
    bool UseToClearData = false;

    bool IsDataString() const { return dataString.has_value(); }
};

// One row of the server's order query.
struct QueryOrderInfo {
    std::string cloudPackId;
    int orderId = 0;
    std::string orderNumber;
    int orderStatus = 0;
    std::string goodsCode;

    void Fields(engine::FieldVisitor& v) {
        v("cloudPackId", cloudPackId);
        v("orderId", orderId);
        v("orderNumber", orderNumber);
        v("orderStatus", orderStatus);
        v("goodsCode", goodsCode);
    }
};

// A player of a ranking, as the social-platform interface describes one.
class VrelUserProfile : public engine::ISocialUserProfile {
public:
    std::string userNameValue, idValue, gameIdValue;
    bool isFriendValue = false;
    engine::SocialUserState stateValue = engine::SocialUserState::Offline;

    std::string id() const override { return idValue; }
    std::string userName() const override { return userNameValue; }
    std::string gameId() const override { return gameIdValue; }
    bool isFriend() const override { return isFriendValue; }
    engine::SocialUserState state() const override { return stateValue; }
};

// A score of a ranking, as the social-platform interface describes one.
class VrelUserScore : public engine::ISocialScore {
public:
    std::string leaderboardIDValue, formattedValueText, userIDValue;
    int64_t valueNumber = 0;
    int64_t dateMs = 0;
    int rankValue = 0;

    std::string userID() const override { return userIDValue; }
    std::string leaderboardID() const override { return leaderboardIDValue; }
    void setLeaderboardID(std::string id) override { leaderboardIDValue = std::move(id); }
    int64_t value() const override { return valueNumber; }
    void setValue(int64_t value) override { valueNumber = value; }
    int64_t date() const override { return dateMs; }
    std::string formattedValue() const override { return formattedValueText; }
    int rank() const override { return rankValue; }
    // Scores are reported through the ranking service, not through a score object.
    void ReportScore(std::function<void(bool)> onDone) override {
        if (onDone) onDone(false);
    }
};

struct UserScoreInfo {
    std::string userID;
    std::string imageUrl;
    std::shared_ptr<engine::ISocialUserProfile> user;
    std::shared_ptr<engine::ISocialScore> score;
    bool isLocalUser = false;
};

// One ranking row as the server sends it.
struct UserDataInfo {
    int64_t userId = 0;
    std::string userName;
    std::string userImage;
    int userRank = 0;
    int64_t userScore = 0;

    void Fields(engine::FieldVisitor& v) {
        v("userId", userId);
        v("userName", userName);
        v("userImage", userImage);
        v("userRank", userRank);
        v("userScore", userScore);
    }
    UserScoreInfo ToUserScoreInfo() const;
};

struct RankingInfo {
    int userCount = 0;
    int rank = 0;
    int64_t score = 0;
    std::vector<std::vector<UserScoreInfo>> userData;
    int season = 0;
    int64_t seasonExpire = 0;
    int64_t nextSeasonTime = 0;

    // None clears the pages; otherwise each row becomes a UserScoreInfo, page by page.
    void SetUserData(const std::optional<std::vector<std::vector<UserDataInfo>>>& pages);
};
