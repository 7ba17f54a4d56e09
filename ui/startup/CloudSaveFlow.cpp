/*
 * Runs a settings screen's cloud upload and, if the server's copy should win, the download that
 * replaces the local save. Upload reports its result as a tip or asks about downloading, and
 * confirming that question starts Download. The download's report and its time-out both end in
 * DownloadAnswered, which uses the attempt number and the waiting flag to react properly to each.
 * Callbacks hold the component through a Ref, since the screen may close before an answer comes.
 */
#include "ui/startup/CloudSaveFlow.h"

#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "services/sdk/SDKManager.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"

namespace {

void TipKey(const std::string& key) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(key), 1, 300, false);
}

// The question dialog with the common title; no cancel button without onCancel.
void Ask(const std::string& textKey, const std::string& noKey, const std::string& yesKey,
         std::function<void()> onCancel, std::function<void()> onOk) {
    UIManager* ui = UIManager::GetInstance();
    auto* dialog = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!dialog) {
        engine::Log::Error("CloudSaveFlow: the question dialog did not open (" + textKey + ")");
        return;
    }
    dialog->SetCommonTips("通用文本_标题_提示", textKey, noKey, yesKey, std::move(onCancel), std::move(onOk));
}

} // namespace

// Safe to call again on the same object: the existing flow is reused and takes the new button
// keys. Null gives null.
CloudSaveFlow* CloudSaveFlow::On(engine::GameObject* go, const std::string& noKey, const std::string& yesKey) {
    if (!go) return nullptr;
    CloudSaveFlow* flow = go->GetComponent<CloudSaveFlow>();
    if (!flow) flow = go->AddComponent<CloudSaveFlow>();
    flow->noKey = noKey;
    flow->yesKey = yesKey;
    return flow;
}

void CloudSaveFlow::Upload() {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowLoading();
    engine::Ref<CloudSaveFlow> self(this);
    // A signed-in player's upload meets the server's copy itself, so a newer one is asked about;
    // otherwise the log-in flow signs in and synchronises.
    VrelGameService::UploadSave(
        [self](SyncCloudSaveQueryResult result) {
            // The loading cover is closed before anything else, even if the screen has gone,
            // because it belongs to the UI manager and would otherwise stay up.
            if (UIManager* ui = UIManager::GetInstance()) ui->CloseLoading();
            switch (result) {
            case SyncCloudSaveQueryResult::SyncFailed: TipKey("飘分提示_云数据_同步失败1"); return;
            case SyncCloudSaveQueryResult::SyncFailedByNotSignIn: TipKey("飘分提示_云数据_同步失败2"); return;
            case SyncCloudSaveQueryResult::UploadSuccess:
                if (CloudSaveFlow* flow = self.get())
                    Vrel::VrelExtend::DelayCall(
                        flow, 0, [] { TipKey("飘分提示_云数据_数据上传成功"); }, false);
                else
                    TipKey("飘分提示_云数据_数据上传成功");
                return;
            case SyncCloudSaveQueryResult::NeedDownload: {
                CloudSaveFlow* flow = self.get();
                if (!flow) return;
                Ask(
                    "云数据_内容1", flow->noKey, flow->yesKey, [] {},
                    [self] {
                        if (CloudSaveFlow* f = self.get()) f->Download();
                    });
                return;
            }
            }
        },
        !VrelGameService::IsSignIn());
}

void CloudSaveFlow::Download() {
    // The number ties both callbacks to this download, so an answer from an earlier one can be
    // told apart.
    const int attempt = ++downloadAttempt_;
    downloadWaiting_ = true;
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowLoading();
    engine::Ref<CloudSaveFlow> self(this);
    Vrel::VrelExtend::DelayCall(
        this, kDownloadTimeout,
        [self, attempt] {
            if (CloudSaveFlow* flow = self.get()) flow->DownloadAnswered(attempt, false);
        },
        false);
    VrelGameService::DownloadAndReplaceSave(
        [self, attempt](bool ok) {
            if (CloudSaveFlow* flow = self.get()) {
                flow->DownloadAnswered(attempt, ok);
                return;
            }
            // The screen is gone (the run was left): the save may still have been replaced.
            if (ok) engine::Log::Warning("CloudSaveFlow: the cloud save replaced the save after its screen closed");
        },
        false);
}

void CloudSaveFlow::DownloadAnswered(int attempt, bool ok) {
    // If success comes after 5 seconds, the success branch raises the number and the time-out at
    // 20 is dropped here. If failure comes after 5 seconds, the time-out still passes this test,
    // but `first` is false and `ok` is false, so nothing more is shown.
    if (attempt != downloadAttempt_) return;
    const bool first = downloadWaiting_;
    downloadWaiting_ = false;
    if (first)
        if (UIManager* ui = UIManager::GetInstance()) ui->CloseLoading();
    if (ok) {
        // Even after the time-out's failure tip: the save was replaced and saving is off, so the
        // player must restart to play on the downloaded save.
        ++downloadAttempt_;
        // The empty cancel callback leaves the dialog without a cancel button, so the only answer
        // is to exit.
        Ask("云数据_内容", noKey, "通用文本_按钮_确定", {}, [] { SDKManager::ExitGame(); });
        return;
    }
    if (first) TipKey("飘分提示_云数据_同步失败1");
}
