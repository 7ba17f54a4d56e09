#pragma once
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveValue.h"

// The game's hook into the framework start-up, found by its class name "VrelUtilsInitCallbacker".
// Before the framework services start it hands the build flags to the init arguments and, once
// per save, removes the downloaded table patches.
class VrelUtilsInitCallbacker : public Vrel::BaseVrelUtilsInitCallbacker {
public:
    static constexpr const char* kClassName = "VrelUtilsInitCallbacker";
    static constexpr const char* kHasDeletedHotFixSaveKey = "VUIC_HDHFS";
    // Under the persistent data folder.
    static constexpr const char* kHotFixTableFolder = "/HF/table";

    // Makes the class known to the framework under kClassName.
    static void Register();

    void OnPreInit() override;
    void OnPostInit() override {}

    Vrel::AutoSaveValue<bool> hasDeletedHotFixSave{kHasDeletedHotFixSaveKey, false};
};
