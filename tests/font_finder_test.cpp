// Finding the font files: fontconfig's answer, kept in the cache folder
// and taken from there while nothing it depends on has changed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/FontFinder.h"

namespace fs = std::filesystem;
using zr::sdl::FontFinder;

namespace {

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// A cache and a configuration folder of the test's own, set in the environment
// for the test and put back after it.
class FontCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorbulon-fonts-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        cache_ = root_ / "cache" / "zorbulon" / "fonts";
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(root_);
    }

    fs::path root_, cache_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST_F(FontCache, FontconfigsAnswerIsKeptAndThenTakenAsItStands) {
    FontFinder asked;
    const std::string regular = asked.file(false), bold = asked.file(true);
    ASSERT_FALSE(regular.empty());
    ASSERT_FALSE(bold.empty());
    EXPECT_NE(regular, bold);
    EXPECT_EQ(zr::sdl::font_cache_file(), cache_.string());
    const std::string kept = read(cache_);
    EXPECT_NE(kept.find(zr::sdl::font_setup_stamp()), std::string::npos);
    EXPECT_NE(kept.find("\nregular " + regular + "\n"), std::string::npos);
    EXPECT_NE(kept.find("\nbold " + bold + "\n"), std::string::npos);

    // A kept answer naming another file shows that fontconfig was not asked.
    const fs::path stand_in = root_ / "stand-in.ttf";
    fs::copy_file(regular, stand_in);
    std::string edited = kept;
    edited.replace(edited.find(regular), regular.size(), stand_in.string());
    write(cache_, edited);
    FontFinder kept_answer;
    EXPECT_EQ(kept_answer.file(false), stand_in.string());
    EXPECT_EQ(kept_answer.file(true), bold);
}

TEST_F(FontCache, AnyChangeAsksFontconfigAgain) {
    const std::string regular = FontFinder().file(false);
    ASSERT_FALSE(regular.empty());
    const std::string kept = read(cache_);
    const fs::path stand_in = root_ / "stand-in.ttf";
    struct Case {
        std::string name;
        std::function<void()> change; // made after the stand-in is kept
    };
    for (const Case& c : std::vector<Case>{
             {"the kept file is gone", [&] { fs::remove(stand_in); }},
             // (A configuration folder: a new font folder would leave a
             // cache of its own behind wherever fontconfig keeps them.)
             {"the configuration changed", [&] { fs::create_directories(root_ / "config" / "fontconfig"); }},
             {"the kept answer is cut short", [&] { write(cache_, read(cache_).substr(0, kept.size() / 2)); }},
             {"the kept answer is not one", [&] { write(cache_, "regular " + stand_in.string() + "\n"); }},
             {"a folder is not a font", [&] {
                  std::string text = read(cache_);
                  text.replace(text.find(stand_in.string()), stand_in.string().size(), root_.string());
                  write(cache_, text);
              }},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ / "config");
        fs::copy_file(regular, stand_in, fs::copy_options::overwrite_existing);
        std::string edited = zr::sdl::font_setup_stamp();
        write(cache_, "zorbulon fonts 1\n" + edited + "regular " + stand_in.string() + "\nbold " +
                          FontFinder().file(true) + "\n");
        ASSERT_EQ(FontFinder().file(false), stand_in.string());
        c.change();
        EXPECT_EQ(FontFinder().file(false), regular);
        // The new answer is kept in its place.
        EXPECT_NE(read(cache_).find("\nregular " + regular + "\n"), std::string::npos);
    }
}

TEST_F(FontCache, NoCacheFolderStillFindsTheFaces) {
    unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    unsetenv("HOME");
    EXPECT_EQ(zr::sdl::font_cache_file(), "");
    EXPECT_FALSE(FontFinder().file(false).empty());
    if (home) setenv("HOME", saved_home.c_str(), 1);
}
