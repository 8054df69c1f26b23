// Finds the game's data folder relative to the executable.
#include "program/DataDir.h"

#include <sys/stat.h>

#include <string_view>

namespace zr::program {

namespace {

// The path with its "." steps and each "name/.." pair taken out, so the
// folder reads as the installed layout names it. Links are not followed.
// (Done by hand: std::filesystem would bring the C++ library's locale
// set-up into both halves of the program.)
std::string tidy(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(part);
    }
    std::string tidied = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        tidied.append(i ? "/" : "").append(parts[i]);
    return tidied.empty() ? "." : tidied;
}

} // namespace

DataDirSearch find_data_dir(const std::string& program_dir, const std::string& data_from_bin) {
    DataDirSearch search;
    if (program_dir.empty()) return search;
    const std::string base = program_dir + "/";
    const std::string installed = !data_from_bin.empty() && data_from_bin.front() == '/' ? data_from_bin
                                                                                         : base + data_from_bin;
    for (const std::string& dir : {installed, base + "assets"}) {
        std::string path = tidy(dir);
        search.looked_in.push_back(path);
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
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
