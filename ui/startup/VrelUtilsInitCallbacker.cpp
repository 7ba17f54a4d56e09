/*
 * Registers a factory for the start-up hook, and in the hook's early step copies three build flags
 * to the init arguments before clearing an old table folder.
 */
#include "ui/startup/VrelUtilsInitCallbacker.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/tables/VrelInitArgs.h"
#include "ui/startup/VersionManager.h"

void VrelUtilsInitCallbacker::Register() {
    Vrel::VrelUtils::RegisterInitCallbackerClass(kClassName,
                                                 []() -> std::unique_ptr<Vrel::BaseVrelUtilsInitCallbacker> {
                                                     return std::make_unique<VrelUtilsInitCallbacker>();
                                                 });
}

void VrelUtilsInitCallbacker::OnPreInit() {
    // The first of these reads may compute all flags, which also loads the init arguments.
    Vrel::VrelInitArgs::SetIsInlandVersion(VersionManager::IsInland());
    Vrel::VrelInitArgs::SetIsNoPurchaseVersion(VersionManager::IsDisablePurchase());
    Vrel::VrelInitArgs::SetIsSelfDeliveryVersion(VersionManager::IsSelfDeliveryVersion());

    if (hasDeletedHotFixSave.Value()) return;
    // Tried once per save, whether or not the folder is there.
    hasDeletedHotFixSave.SetValue(true);
    // The flag is already set here, so a failed deletion is logged but not tried again. The
    // error_code overloads report failures without throwing.
    const std::filesystem::path folder = engine::Application::persistentDataPath() + kHotFixTableFolder;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return;
    std::filesystem::remove_all(folder, ec);
    if (ec) engine::Log::Error("VrelUtilsInitCallbacker: cannot delete '" + folder.string() + "': " + ec.message());
}
