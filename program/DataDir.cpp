// Finds the game's data folder relative to the executable.
#include "program/DataDir.h"

#include <filesystem>
#include <system_error>

namespace zr::program {

DataDirSearch find_data_dir(const std::string& program_dir, const std::string& data_from_bin) {
    DataDirSearch search;
    if (program_dir.empty()) return search;
    const std::filesystem::path base(program_dir);
    for (const std::filesystem::path& dir : {base / data_from_bin, base / "assets"}) {
        std::string path = dir.lexically_normal().string();
        // lexically_normal keeps a trailing separator; the folder's name
        // reads better without one.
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
