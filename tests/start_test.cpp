// The script checked before a run starts: kept whole when it is short, read
// again from its first line when it is not, and the same commands either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "program/Start.h"

namespace fs = std::filesystem;
using zr::script::Command;
using zr::script::format_command;

TEST(CheckScript, ShortScriptsAreKeptLongOnesReadAgain) {
    const fs::path path =
        fs::temp_directory_path() / ("zorbulon-check-" + std::to_string(getpid()) + ".script");
    std::ofstream(path) << "seed 3\n# a comment\nclick frmCover.Command1\nwait 2\n\nkey 65\ndump\n";
    const std::vector<std::string> lines = {"seed 3", "click frmCover.Command1", "wait 2", "key 65", "dump"};
    zr::program::Options options;
    options.script_path = path.string();
    for (size_t keep : {size_t{5}, size_t{4}, size_t{0}}) {
        SCOPED_TRACE(keep);
        zr::program::CheckedScript script;
        ASSERT_FALSE(zr::program::check_script(options, keep, script));
        EXPECT_EQ(script.kept, keep >= lines.size());
        EXPECT_FALSE(script.snapshots);
        std::vector<std::string> read;
        if (script.kept) {
            for (const Command& c : script.commands)
                read.push_back(format_command(c));
        } else {
            EXPECT_TRUE(script.commands.empty());
            while (std::optional<Command> c = script.file->next())
                read.push_back(format_command(*c));
        }
        EXPECT_EQ(read, lines);
    }
    std::ofstream(path, std::ios::app) << "snapshot a.png\n";
    zr::program::CheckedScript script;
    ASSERT_FALSE(zr::program::check_script(options, 0, script));
    EXPECT_TRUE(script.snapshots);
    fs::remove(path);
}
