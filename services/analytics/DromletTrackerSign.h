#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

// The sign of the maker's analytics server: the MD5 of a signing text into which three characters
// of the app name, picked by the last three digits of the request's DeviceTime, are inserted at
// three fixed offsets. The offsets are the build's setting DROMLET_TRACKER_SIGN_OFFSETS, shared
// with the server; like a password they are never logged.
class DromletTrackerSign {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    // The sign over `signingText`.
    static std::string Sign(const std::string& signingText, const std::string& deviceTime, const std::string& appName);
    // The sign of a form: its values ordered by field name (ordinal, case-sensitive), joined
    // without separator; a field named "sign" is left out.
    static std::string SignForm(const Form& form, const std::string& deviceTime, const std::string& appName);
    // The text before MD5 (for the tests of the insertion).
    static std::string Salted(const std::string& signingText, const std::string& deviceTime,
                              const std::string& appName);

private:
    static std::array<int, 3> Offsets();
};
