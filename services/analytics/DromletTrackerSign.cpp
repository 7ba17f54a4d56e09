/*
 * Salts a request's signing text with three characters of the app name and returns the MD5 as hex
 * text. A form is first turned into one text from its sorted values, then takes the same path as a
 * plain text. Nothing is kept between calls, so equal inputs give equal signs.
 */
#include "services/analytics/DromletTrackerSign.h"

#include <algorithm>

#include "engine/io/Crypto.h"

// The server checks signs with the same offsets; the build sets them (see CMakeLists.txt).
#ifndef DROMLET_TRACKER_SIGN_OFFSETS
#error "DROMLET_TRACKER_SIGN_OFFSETS (three insertion offsets) must be set by the build"
#endif

std::array<int, 3> DromletTrackerSign::Offsets() { return {DROMLET_TRACKER_SIGN_OFFSETS}; }

std::string DromletTrackerSign::Salted(const std::string& signingText, const std::string& deviceTime,
                                       const std::string& appName) {
    std::string text = signingText;
    if (appName.empty()) return text;
    const std::array<int, 3> offsets = Offsets();
    // A DeviceTime shorter than three characters gives only as many insertions as it has
    // characters.
    const size_t from = deviceTime.size() >= 3 ? deviceTime.size() - 3 : 0;
    for (size_t i = 0; i < 3 && from + i < deviceTime.size(); ++i) {
        // Clamping keeps the index inside the name: with "Game", digits 2, 0 and 5 pick 'm', 'G'
        // and 'e'. A non-digit is clamped too.
        const int digit = std::clamp(deviceTime[from + i] - '0', 0, static_cast<int>(appName.size()) - 1);
        // Measured again on each pass, because every insertion makes the text one longer.
        const int length = static_cast<int>(text.size());
        // The first offset counts from the start, the other two back from the end.
        const int at = i == 0 ? std::min(offsets[0], length) : std::max(length - offsets[i], 0);
        text.insert(text.begin() + std::max(at, 0), appName[static_cast<size_t>(digit)]);
    }
    return text;
}

std::string DromletTrackerSign::Sign(const std::string& signingText, const std::string& deviceTime,
                                     const std::string& appName) {
    return engine::Crypto::Md5Hex(Salted(signingText, deviceTime, appName));
}

std::string DromletTrackerSign::SignForm(const Form& form, const std::string& deviceTime, const std::string& appName) {
    std::vector<const std::pair<std::string, std::string>*> fields;
    for (const auto& field : form)
        if (field.first != "sign") fields.push_back(&field);
    std::stable_sort(fields.begin(), fields.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string text;
    for (const auto* field : fields) text += field->second;
    return Sign(text, deviceTime, appName);
}
