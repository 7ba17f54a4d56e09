#pragma once

// The iOS purchase hooks; this build runs on Android, where there is nothing to set up.
class IOSPurchaseUtils {
public:
    static void Init() {}
};
