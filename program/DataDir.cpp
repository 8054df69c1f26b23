// Finds the game's data folder relative to the executable.
#include "program/DataDir.h"

#include <filesystem>

namespace zr::program {

namespace {

// The game's paths are UTF-8 on every system; a path made from a plain
// string would be read in the system's own code page on Windows.
std::filesystem::path from_utf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

DataDirSearch find_data_dir(const std::string& program_dir, const std::string& data_from_bin) {
    DataDirSearch search;
    if (program_dir.empty()) return search;
    const std::string base = program_dir + "/";
    const std::string installed = !data_from_bin.empty() && data_from_bin.front() == '/' ? data_from_bin
                                                                                         : base + data_from_bin;
    for (const std::string& dir : {installed, base + "assets"}) {
        std::string path = to_utf8(from_utf8(dir).lexically_normal());
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        // Where the game is installed with its data in "assets" beside it,
        // both places are one.
        if (!search.looked_in.empty() && search.looked_in.back() == path) continue;
        search.looked_in.push_back(path);
        std::error_code error;
        if (std::filesystem::is_directory(from_utf8(path), error)) {
            search.found = path;
            break;
        }
    }
    return search;
}

std::string data_dir_not_found(const DataDirSearch& search) {
    std::string message = "cannot find the game's pictures and music";
    if (search.looked_in.empty()) {
        message += " (the program's own folder is unknown)";
    } else {
        message += "; looked in:";
        for (const std::string& dir : search.looked_in)
            message += "\n  " + dir;
    }
    return message + "\nName their folder with --assets DIR.";
}

} // namespace zr::program
