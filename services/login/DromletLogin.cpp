/*
 * Registers the player's account with an HTTP service and then sends it usage counters. Ready()
 * reads the base address and the saved registration on first use; if none is saved and an email is
 * available, SendNewUser registers it. An accepted answer is stored in the state and the save, and
 * opens the way for the counters, which are skipped until then. Every request passes through
 * SendMessage, where GetFullArgsMap adds the token and, once registered, the account.
 */
#include "services/login/DromletLogin.h"

#include <optional>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/EventTracker.h"
#include "services/login/FacebookLogin.h"
#include "services/sdk/SDKManager.h"

namespace {

struct State {
    std::string account;
    DromletLoginChannelType channelType = DromletLoginChannelType::Facebook;
    // Empty when the SDK settings hold no complete entry; registration and counters are then
    // skipped.
    std::optional<std::string> tokenKey;
    std::string tokenValue;
    bool isNewUserLogin = false;
    bool isInLogin = false;
    HttpSender httpSender{std::string()}; // explicit: a reset remakes the state with T{}
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DromletLogin", state);
    return state;
}

State& Ready() {
    static bool once = false;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "DromletLogin set-up", [] { once = false; });
    if (!once) {
        // Set first because ReloadNeededSave can reach SendNewUser, which calls Ready() again; set
        // later, the set-up would restart inside itself.
        once = true;
        // Read at set-up, not when the state is made: a reset makes it anew before the next
        // init arguments exist.
        Vrel::VrelInitArgs::Init();
        // Must precede ReloadNeededSave, which may already post a registration to this address.
        S().httpSender.BaseUrl = Vrel::VrelInitArgs::GetBase("DromletLogin")["url"].AsString();
        DromletLogin::ReloadNeededSave();
    }
    return S();
}

// Passes no fields and no callback: GetFullArgsMap supplies token and account, and the outcome is
// ignored.
void SendCounter(const char* path) {
    if (!DromletLogin::IsKeyAvailable() || !DromletLogin::IsNewUserLogin()) return;
    DromletLogin::SendMessage(path, {}, nullptr);
}

} // namespace

DromletLoginResult DromletLoginResult::LoadFromString(const std::string& text) {
    DromletLoginResult result;
    auto json = engine::Json::Parse(text);
    if (!json || !json->is_object()) {
        result.resultMessage = "Get json doc failed!";
        return result;
    }
    // A field that is missing or of another type keeps its default, so a resultCode sent as the
    // text "1" is not taken over.
    if (auto it = json->find("resultCode"); it != json->end() && it->is_number_integer())
        result.resultCode = it->get<int32_t>();
    if (auto it = json->find("resultMessage"); it != json->end() && it->is_string())
        result.resultMessage = it->get<std::string>();
    return result;
}

void DromletLogin::Init() { Ready(); }

// Works on S() because the set-up itself calls it. It replaces the registration with that of the
// current save, then tries to register if that save has none.
void DromletLogin::ReloadNeededSave() {
    auto& s = S();
    s.isNewUserLogin = Vrel::DataCoder::LoadValue<bool>(kLoginKey);
    s.account = Vrel::DataCoder::LoadValue<std::string>(kAccountKey);
    s.channelType = static_cast<DromletLoginChannelType>(Vrel::DataCoder::LoadValue<int32_t>(kChannelTypeKey));
    const auto& entry = SDKManager::SDKSettings().DromletLogin;
    // Both parts are needed. Clearing them drops a token from an earlier load and returns before
    // any registration is tried.
    if (entry.size() < 2) {
        s.tokenKey.reset();
        s.tokenValue.clear();
        return;
    }
    s.tokenKey = entry[0];
    s.tokenValue = entry[1];
    if (!s.isNewUserLogin && FacebookLogin::IsEmailAvailable()) {
        if (auto email = FacebookLogin::Email())
            SendNewUser(
                DromletLoginNewUserArgs(*email, DromletLoginChannelType::Facebook, DromletLoginAccountType::Email));
    }
}

// The days sent exclude the current one: with 5 active days in total, lastloginDays is 4.
DromletLoginNewUserArgs::DromletLoginNewUserArgs(std::string account, DromletLoginChannelType type,
                                                 DromletLoginAccountType accountType)
    : account(std::move(account)), type(type), accountType(accountType),
      regionEquipment(SDKManager::countryShortName()), languagesEquipment(engine::Application::systemLanguage()),
      lastloginDays(EventTracker::TotalActiveDays() - 1) {}

HttpSender::Form DromletLoginNewUserArgs::GetArgsMap() const {
    return {
        {"account", account},
        {"type", std::to_string(static_cast<int32_t>(type))},
        {"accountType", std::to_string(static_cast<int32_t>(accountType))},
        {"regionEquipment", regionEquipment},
        {"languagesEquipment", languagesEquipment},
        {"gpsEquipment", gpsEquipment},
        {"lastloginDays", std::to_string(lastloginDays)},
    };
}

void DromletLogin::SendNewUser(const DromletLoginNewUserArgs& args, int timeoutSeconds) {
    auto& s = Ready();
    // Without a token, with a request still running or with an account already registered, the
    // call does nothing.
    if (!s.tokenKey || s.isInLogin || s.isNewUserLogin) return;
    // Set before sending, so a completion that arrives at once clears it; set afterwards, it would
    // stay true and block later registrations.
    s.isInLogin = true;
    SendMessage(
        "setBaseData.json", args.GetArgsMap(),
        [account = args.account, type = args.type](const DromletLoginResult& result) {
            // Fetches the state when the answer arrives instead of capturing a reference from the
            // time of sending.
            auto& s = S();
            s.isInLogin = false;
            const auto code = static_cast<DromletLoginResultCode>(result.resultCode);
            // An account the service already knows counts as registered, so it is stored like a
            // new one.
            if (code != DromletLoginResultCode::Success && code != DromletLoginResultCode::UserHasExist) {
                // The account stays unregistered; the next load tries again.
                engine::Log::Warning("DromletLogin: registration not accepted (code " +
                                     std::to_string(result.resultCode) + "): " + result.resultMessage.substr(0, 160));
                return;
            }
            s.isNewUserLogin = true;
            s.account = account;
            s.channelType = type;
            Vrel::DataCoder::SaveValue(DromletLogin::kLoginKey, true);
            Vrel::DataCoder::SaveValue(DromletLogin::kAccountKey, account);
            Vrel::DataCoder::SaveValue(DromletLogin::kChannelTypeKey, static_cast<int32_t>(type));
            // Comes last: SendCounter requires isNewUserLogin, and the request takes account and
            // type from the state set above.
            DromletLogin::SendDailyLogin();
        },
        timeoutSeconds);
}

bool DromletLogin::IsInLogin() { return Ready().isInLogin; }

bool DromletLogin::IsKeyAvailable() { return Ready().tokenKey.has_value(); }
bool DromletLogin::IsNewUserLogin() { return Ready().isNewUserLogin; }
const std::string& DromletLogin::Account() { return Ready().account; }
DromletLoginChannelType DromletLogin::ChannelType() { return Ready().channelType; }

void DromletLogin::SendDailyLogin() { SendCounter("login.json"); }
void DromletLogin::SendInitiativeAdsCount() { SendCounter("updateAdInitiativeNum.json"); }
void DromletLogin::SendClickAdsCount() { SendCounter("updateClickNum.json"); }
void DromletLogin::SendBuyCount() { SendCounter("updateCostNum.json"); }
void DromletLogin::SendRateUs() { SendCounter("updateIsEvaluation.json"); }

HttpSender::Form DromletLogin::GetFullArgsMap(HttpSender::Form argsMap) {
    auto& s = Ready();
    argsMap.emplace_back("key", s.tokenKey.value_or(""));
    argsMap.emplace_back("keyvalue", s.tokenValue);
    // A registration carries account and type in its own form and is sent only while this flag is
    // false, so neither field is doubled.
    if (s.isNewUserLogin) {
        argsMap.emplace_back("account", s.account);
        argsMap.emplace_back("type", std::to_string(static_cast<int32_t>(s.channelType)));
    }
    return argsMap;
}

void DromletLogin::SendMessage(const std::string& path, HttpSender::Form argsMap,
                               std::function<void(const DromletLoginResult&)> onResult, int timeoutSeconds) {
    HttpSender::OnCompleted completed;
    if (onResult) {
        completed = [onResult = std::move(onResult)](const std::shared_ptr<HttpResponse>& response) {
            // A failed request reaches the caller as code 0 with the error text, without any
            // parsing of the body.
            if (response->IsAnyError()) {
                onResult(DromletLoginResult{0, response->ErrorMessage()});
                return;
            }
            onResult(DromletLoginResult::LoadFromString(response->Text().value_or("")));
        };
    }
    httpSender().HttpPost(nullptr, path, GetFullArgsMap(std::move(argsMap)), std::move(completed), timeoutSeconds);
}

HttpSender& DromletLogin::httpSender() { return Ready().httpSender; }
