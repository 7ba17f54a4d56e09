// make_hotfix FOLDER VERSION OUT-DIR: packs the files of FOLDER (paths inside the patch folder)
// into OUT-DIR/VERSION.azx as the table hot fix reads it, under the build's archive password, and
// appends "<main version>:VERSION" to OUT-DIR/VersionsController.txt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/sdk/HotFix.h"
#include "services/sdk/HotFixArchive.h"

namespace {

// Returns the exit code, so main can write "return Fail(...)"; wrong usage exits with 2 instead.
int Fail(const std::string& why) {
    std::fprintf(stderr, "make_hotfix: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_hotfix FOLDER VERSION OUT-DIR\n");
        return 2;
    }
    const std::string folder = argv[1], version = argv[2];
    const std::filesystem::path out = argv[3];
    // The version becomes a file name and a list line, so it is checked before either is built.
    if (!Vrel::HotFix::IsPlainVersionName(version))
        return Fail("the version \"" + version + "\" is not digits, one '.' and digits");
    std::string error;
    const auto files = Vrel::HotFixArchive::ReadFolder(folder, &error);
    if (!files) return Fail(error);
    const auto bytes = Vrel::HotFixArchive::Pack(*files, version, &error);
    if (!bytes) return Fail(error);

    const Vrel::HotVersion v(version);
    // With a left number of 3, version 3.12 gives the line "3:3.12".
    const std::string line = std::to_string(v.LeftVersionNumber()) + ":" + version;
    const std::filesystem::path list = out / "VersionsController.txt";
    std::error_code ec;
    // The error code is not read here; if the folder is missing, opening the archive below fails
    // and reports it.
    std::filesystem::create_directories(out, ec);
    {
        // On the first run there is no list, the stream does not open and the loop is skipped.
        std::ifstream in(list);
        for (std::string l; std::getline(in, l);) {
            // Drops the carriage return of a CRLF list, which would hide a match.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == line) return Fail(list.string() + " already lists " + version);
        }
    }
    const std::filesystem::path archive = out / (version + ".azx");
    {
        std::ofstream file(archive, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!file) return Fail("cannot write " + archive.string());
    }
    // The list comes last, so a reported archive failure leaves it unchanged.
    std::ofstream append(list, std::ios::app);
    append << line << "\n";
    if (!append) return Fail("cannot write " + list.string());
    size_t count = 0;
    // The table version file is packed but not counted.
    for (const auto& [name, text] : *files) count += name != Vrel::HotFix::kTableVersionFile ? 1 : 0;
    std::printf("%s: %zu files, %zu bytes; %s lists %s\n", archive.string().c_str(), count, bytes->size(),
                list.string().c_str(), line.c_str());
    return 0;
}
