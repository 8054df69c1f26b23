// Finding the pictures and music from the program's own folder: an installed
// tree, a build tree, both, and neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "TestSystem.h"
#include "program/DataDir.h"

namespace fs = std::filesystem;
using zr::program::data_dir_not_found;
using zr::program::find_data_dir;

namespace {

// A scratch folder, removed at the end of the test.
struct TempTree {
    TempTree() {
        root = zr::test::make_temp_dir("zorbulon-data-");
    }
    ~TempTree() { fs::remove_all(root); }
    fs::path root;
};

} // namespace

TEST(DataDir, InstalledDataComesBeforeTheBuildTree) {
    struct Case {
        std::string name;
        std::vector<std::string> folders, files; // made under the root
        std::string program_dir, data_from_bin;
        std::string found; // under the root; empty for none
    };
    for (const Case& c : std::vector<Case>{
             {"installed", {"bin", "share/zorbulon"}, {}, "bin", "../share/zorbulon", "share/zorbulon"},
             {"games layout",
              {"games", "share/games/zorbulon"},
              {},
              "games",
              "../share/games/zorbulon",
              "share/games/zorbulon"},
             {"build tree", {"build/assets"}, {}, "build", "../share/zorbulon", "build/assets"},
             {"both", {"bin/assets", "share/zorbulon"}, {}, "bin", "../share/zorbulon", "share/zorbulon"},
             {"a file is not a folder", {"bin", "share"}, {"share/zorbulon"}, "bin", "../share/zorbulon", ""},
             {"nothing", {"bin"}, {}, "bin", "../share/zorbulon", ""},
         }) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        for (const std::string& f : c.folders)
            fs::create_directories(tree.root / f);
        for (const std::string& f : c.files)
            std::ofstream(tree.root / f) << "x";
        // SDL_GetBasePath hands the folder over with a trailing separator.
        auto search = find_data_dir((tree.root / c.program_dir).string() + "/", c.data_from_bin);
        if (c.found.empty()) {
            EXPECT_FALSE(search.found);
        } else {
            ASSERT_TRUE(search.found);
            EXPECT_EQ(*search.found, (tree.root / c.found).generic_string());
        }
    }
}

TEST(DataDir, TheMessageListsEveryFolderTried) {
    TempTree tree;
    auto search = find_data_dir((tree.root / "bin/").string(), "../share/zorbulon");
    ASSERT_FALSE(search.found);
    EXPECT_EQ(data_dir_not_found(search), "cannot find the game's pictures and music; looked in:\n  " +
                                              (tree.root / "share/zorbulon").generic_string() + "\n  " +
                                              (tree.root / "bin/assets").generic_string() +
                                              "\nName their folder with --assets DIR.");

    // Without the program's own folder there is nowhere to look.
    auto nowhere = find_data_dir("", "../share/zorbulon");
    EXPECT_FALSE(nowhere.found);
    EXPECT_TRUE(nowhere.looked_in.empty());
    EXPECT_NE(data_dir_not_found(nowhere).find("--assets DIR"), std::string::npos);
}
