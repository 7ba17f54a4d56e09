#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Url.h"

namespace engine {

// A form built by the caller: text fields and files. Without files it is sent URL-encoded,
// with files as multipart/form-data.
class WebForm {
public:
    void AddField(std::string name, std::string value);
    void AddBinaryData(std::string fieldName, std::vector<uint8_t> data, std::string fileName = {},
                       std::string mimeType = {});

    bool HasFiles() const { return !files_.empty(); }
    bool empty() const { return fields_.empty() && files_.empty(); }
    const StringPairs& fields() const { return fields_; }

    // The Content-Type header value and the body; the multipart boundary is chosen so that it
    // occurs nowhere in the content.
    std::string ContentType() const;
    std::vector<uint8_t> Encode() const;

private:
    struct File {
        std::string field, fileName, mimeType;
        std::vector<uint8_t> data;
    };
    const std::string& Boundary() const;

    StringPairs fields_;
    std::vector<File> files_;
    mutable std::string boundary_;
};

} // namespace engine
