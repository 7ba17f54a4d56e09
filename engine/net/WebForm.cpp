/*
 * Collects text fields and files and turns them into a request body with a matching content type.
 * The presence of a file decides the format: URL-encoded pairs without, multipart with. The
 * multipart boundary is worked out on demand and cached until content is added, so ContentType and
 * Encode name the same one in either order.
 */
#include "engine/net/WebForm.h"

#include <algorithm>

namespace engine {

namespace {

// Field and file names go inside a quoted header parameter: no quotes, no line breaks.
std::string QuotedParam(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "%22";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// Searches raw bytes, so zero bytes in a file do not end the search.
bool Contains(const std::vector<uint8_t>& hay, std::string_view needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

void Append(std::vector<uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

} // namespace

void WebForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    // New content might contain the cached boundary, so it has to be chosen again.
    boundary_.clear();
}

void WebForm::AddBinaryData(std::string fieldName, std::vector<uint8_t> data, std::string fileName,
                            std::string mimeType) {
    // Must come before fieldName is moved away below; field "shot" gives "shot.dat".
    if (fileName.empty()) fileName = fieldName + ".dat";
    if (mimeType.empty()) mimeType = "application/octet-stream";
    files_.push_back(File{std::move(fieldName), std::move(fileName), std::move(mimeType), std::move(data)});
    boundary_.clear();
}

const std::string& WebForm::Boundary() const {
    if (!boundary_.empty()) return boundary_;
    // Counts up until a candidate clashes with no field or file data; the content is finite, so
    // the loop ends.
    for (unsigned n = 0;; ++n) {
        std::string candidate = "----arpgFormBoundary" + std::to_string(n) + "x7Qp";
        bool clash = false;
        for (const auto& [k, v] : fields_)
            clash = clash || k.find(candidate) != std::string::npos || v.find(candidate) != std::string::npos;
        for (const auto& f : files_) clash = clash || Contains(f.data, candidate);
        if (!clash) {
            boundary_ = std::move(candidate);
            return boundary_;
        }
    }
}

std::string WebForm::ContentType() const {
    if (!HasFiles()) return "application/x-www-form-urlencoded";
    return "multipart/form-data; boundary=" + Boundary();
}

std::vector<uint8_t> WebForm::Encode() const {
    std::vector<uint8_t> out;
    if (!HasFiles()) {
        Append(out, UrlEncodeForm(fields_));
        return out;
    }
    const std::string& b = Boundary();
    for (const auto& [k, v] : fields_) {
        Append(out, "--" + b + "\r\n");
        Append(out, "Content-Disposition: form-data; name=\"" + QuotedParam(k) + "\"\r\n");
        Append(out, "Content-Type: text/plain; charset=utf-8\r\n\r\n");
        Append(out, v);
        Append(out, "\r\n");
    }
    for (const auto& f : files_) {
        Append(out, "--" + b + "\r\n");
        Append(out, "Content-Disposition: form-data; name=\"" + QuotedParam(f.field) + "\"; filename=\"" +
                        QuotedParam(f.fileName) + "\"\r\n");
        Append(out, "Content-Type: " + QuotedParam(f.mimeType) + "\r\n\r\n");
        // File bytes go in unchanged, without escaping.
        out.insert(out.end(), f.data.begin(), f.data.end());
        Append(out, "\r\n");
    }
    // The two trailing dashes mark the end of the whole form.
    Append(out, "--" + b + "--\r\n");
    return out;
}

} // namespace engine
