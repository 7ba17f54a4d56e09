#pragma once
#include <string>

#include "engine/core/Component.h"

// The cloud save of a settings screen, put on the screen's object: the upload and its tips, the
// question about a newer server copy, the download that always answers (its report or a real-time
// time-out), and the restart question after the save was replaced.
class CloudSaveFlow : public engine::Component {
public:
    static constexpr const char* kTypeName = "CloudSaveFlow";
    // A cloud download that has not answered by then is reported as failed (real time).
    static constexpr float kDownloadTimeout = 20.0f;

    // The newer-copy question's cancel and confirm keys.
    std::string noKey = "通用文本_按钮_取消", yesKey = "通用文本_按钮_确定";

    // The flow on `go`, added when it has none yet.
    static CloudSaveFlow* On(engine::GameObject* go, const std::string& noKey, const std::string& yesKey);
    // The button's work once its sound and the build flag were handled.
    void Upload();

private:
    void Download();
    // The one answer of a download: the first of its report and its time-out.
    void DownloadAnswered(int attempt, bool ok);
    int downloadAttempt_ = 0;
    bool downloadWaiting_ = false;
};
