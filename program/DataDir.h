// Where the game's pictures and music are: looked for beside the program
// itself, so an installed game can be moved to another folder and still run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr::program {

struct DataDirSearch {
    std::optional<std::string> found;   // the first folder that exists
    std::vector<std::string> looked_in; // every folder tried, in order
};

// For a program in program_dir, tries the installed data folder
// (data_from_bin, a path relative to the program's folder, such as
// "../share/zorbulon"), then the "assets" link a build tree keeps beside
// the executable. An empty program_dir (the program's folder is unknown)
// tries nothing.
DataDirSearch find_data_dir(const std::string& program_dir, const std::string& data_from_bin);

// What to tell the player when nothing was found: every folder tried, and
// how to name one.
std::string data_dir_not_found(const DataDirSearch& search);

} // namespace zr::program
