#pragma once
#include <string>

namespace engine {

// Stored player settings: a small key-value store kept in the data folder. Changes are
// written by Save() (and on quit); they survive a restart.
class PlayerSettings {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    // Forgets the in-memory copy; the next call reads the file again (a restart, for tests).
    static void Reload();
};

} // namespace engine
