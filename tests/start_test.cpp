// The script checked before a run starts: read through once, then back at
// its first line, so the run reads the same commands again as it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "TestSystem.h"
#include "program/Start.h"

namespace fs = std::filesystem;
using zr::script::Command;
using zr::script::format_command;

TEST(CheckScript, ReadsThroughThenPlaysFromTheFirstLine) {
    const fs::path path =
        fs::temp_directory_path() / ("zorbulon-check-" + std::to_string(zr::test::process_id()) + ".script");
    std::ofstream(path) << "seed 3\n# a comment\nclick frmCover.Command1\nwait 2\n\nkey 65\ndump\n";
    zr::program::Options options;
    options.script_path = path.string();
    zr::program::CheckedScript script;
    ASSERT_FALSE(zr::program::check_script(options, script));
    EXPECT_FALSE(script.snapshots);
    std::vector<std::string> read;
    while (std::optional<Command> c = script.file->next())
        read.push_back(format_command(*c));
    EXPECT_EQ(read, (std::vector<std::string>{"seed 3", "click frmCover.Command1", "wait 2", "key 65", "dump"}));

    std::ofstream(path, std::ios::app) << "snapshot a.png\n";
    zr::program::CheckedScript with_snapshot;
    ASSERT_FALSE(zr::program::check_script(options, with_snapshot));
    EXPECT_TRUE(with_snapshot.snapshots);
    fs::remove(path);
}
