// Finds the game's data folder relative to the executable.
#include "program/DataDir.h"

#include <filesystem>

namespace zr::program {

DataDirSearch find_data_dir(const std::string& program_dir, const std::string& data_from_bin) {
    DataDirSearch search;
    if (program_dir.empty()) return search;
    const std::string base = program_dir + "/";
    const std::string installed = !data_from_bin.empty() && data_from_bin.front() == '/' ? data_from_bin
                                                                                         : base + data_from_bin;
    for (const std::string& dir : {installed, base + "assets"}) {
        std::string path = std::filesystem::path(dir).lexically_normal().generic_string();
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        search.looked_in.push_back(path);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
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
