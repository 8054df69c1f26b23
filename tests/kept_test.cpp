// What the game keeps in the cache folder between starts, and takes from
// there while nothing it depends on has changed: fontconfig's answer for
// the font files, and the first window's pictures at their shown size.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/Assets.h"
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
class Kept : public ::testing::Test {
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

    // A picture folder of the test's own, with copies of these pictures.
    fs::path assets_with(const std::vector<std::string>& names) {
        const fs::path assets = root_ / "assets";
        fs::create_directories(assets);
        for (const std::string& name : names)
            fs::copy_file(fs::path(ZORBULON_ASSET_DIR) / name, assets / name);
        return assets;
    }

    fs::path root_, cache_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST_F(Kept, FontconfigsAnswerIsKeptAndThenTakenAsItStands) {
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

TEST_F(Kept, AnyChangeAsksFontconfigAgain) {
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
             {"the kept answer is cut short",
              [&] { write(cache_, read(cache_).substr(0, kept.size() / 2)); }},
             {"the kept answer is not one", [&] { write(cache_, "regular " + stand_in.string() + "\n"); }},
             {"a folder is not a font",
              [&] {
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

TEST_F(Kept, NoCacheFolderStillFindsTheFaces) {
    unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    unsetenv("HOME");
    EXPECT_EQ(zr::sdl::font_cache_file(), "");
    EXPECT_FALSE(FontFinder().file(false).empty());
    if (home) setenv("HOME", saved_home.c_str(), 1);
}

namespace {

// The pixels and the way a picture is drawn, for comparing two.
std::string pixels_of(const zr::sdl::SurfacePtr& p) {
    std::string text = std::to_string(p->w) + "x" + std::to_string(p->h) + " ";
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(p.get(), &mode);
    text += mode == SDL_BLENDMODE_NONE ? "copied " : "blended ";
    for (int y = 0; y < p->h; ++y)
        text.append(static_cast<const char*>(p->pixels) + y * p->pitch, static_cast<size_t>(p->w) * 4);
    return text;
}

} // namespace

TEST_F(Kept, PicturesAreKeptAtTheirShownSizeUntilTheirFileChanges) {
    const fs::path assets = assets_with({"emblem.jpg", "banana.gif"});
    // A window's pictures, decoded ahead as a new window does.
    auto shown = [&](const std::string& name, int w, int h) {
        zr::sdl::Assets a(assets.string());
        a.decode_in_background({{name, w, h}});
        return pixels_of(a.picture(name, w, h));
    };
    auto decoded = [&](const std::string& name, int w, int h) {
        return pixels_of(zr::sdl::Assets(assets.string()).picture(name, w, h));
    };
    for (const auto& [name, w, h] : {std::tuple{"emblem.jpg", 120, 87}, std::tuple{"banana.gif", 33, 31}}) {
        SCOPED_TRACE(name);
        const fs::path kept = root_ / "cache" / "zorbulon" / "pictures" / name;
        const std::string fresh = decoded(name, w, h);
        EXPECT_EQ(shown(name, w, h), fresh);
        ASSERT_TRUE(fs::exists(kept));

        // One pixel changed in the kept copy shows that it is what is read.
        std::string text = read(kept);
        text.back() ^= 0x01;
        write(kept, text);
        EXPECT_NE(shown(name, w, h), fresh);

        struct Case {
            std::string name;
            std::function<void()> change;
        };
        for (const Case& c : std::vector<Case>{
                 {"the kept copy is cut short", [&] { write(kept, text.substr(0, text.size() - 5)); }},
                 {"the kept copy is not one", [&] { write(kept, "zorbulon picture 1\n"); }},
                 {"the picture's file changed", [&] { std::ofstream(assets / name, std::ios::app) << '\0'; }},
             }) {
            SCOPED_TRACE(c.name);
            write(kept, text);
            c.change();
            const std::string now = decoded(name, w, h);
            EXPECT_EQ(shown(name, w, h), now);
            EXPECT_EQ(shown(name, w, h), now); // and read back as kept
        }
        // Asked for at another size, it is decoded at that size.
        EXPECT_EQ(shown(name, w + 1, h), decoded(name, w + 1, h));
    }
}

// The files that came through their decoder are listed, and a file that
// still matches its line is taken as good without being decoded again;
// any change to it has it checked and decoded afresh.
TEST_F(Kept, PicturesKnownGoodAreNotDecodedAgainUntilTheirFileChanges) {
    const std::vector<std::string> names = {"banana.gif", "emblem.jpg", "icon.png"};
    const fs::path assets = assets_with(names), list = root_ / "cache" / "zorbulon" / "pictures" / "checked";
    auto start = [&] {
        // What a start does: the check, then every picture read through.
        zr::sdl::Assets a(assets.string());
        a.check(names);
        a.verify(names);
    };
    auto fails_on = [&](const std::string& name) {
        try {
            start();
        } catch (const zr::sdl::AssetError& e) {
            return std::string(e.what()).find((assets / name).string()) != std::string::npos;
        }
        return false;
    };
    start();
    const std::string good = read(list);
    for (const std::string& name : names)
        EXPECT_NE(good.find(" " + name + "\n"), std::string::npos) << name;

    // The PNG's middle is wiped: its header and end are whole, so only
    // decoding it finds the fault.
    const std::string whole = read(assets / "icon.png");
    std::string wiped = whole;
    std::fill(wiped.begin() + 2000, wiped.end() - 2000, '\xFF');
    write(assets / "icon.png", wiped);
    EXPECT_TRUE(fails_on("icon.png"));

    // Listed as good, the same file is taken at its word: the list is what
    // is read.
    const std::string_view bytes(wiped);
    const std::string forged = std::to_string(wiped.size()) + " " +
                               std::to_string(std::hash<std::string_view>{}(bytes)) + " icon.png\n";
    write(list, good + forged);
    EXPECT_FALSE(fails_on("icon.png"));

    // A list that is not one is read as empty, and written again whole.
    write(assets / "icon.png", whole);
    write(list, "not a list\n" + forged);
    start();
    EXPECT_EQ(read(list), good);

    // A GIF is run through its decoder by the check, cut short or not.
    write(assets / "banana.gif", read(assets / "banana.gif").substr(0, 3000) + ";");
    EXPECT_TRUE(fails_on("banana.gif"));
}

// Once every picture is known good and kept at its shown size, a start
// decodes nothing and opens neither picture decoder's library. (libpng
// comes with FreeType anyway.)
TEST_F(Kept, AStartWithEverythingKeptOpensNoPictureLibrary) {
    auto opened = [] {
        const std::string maps = read("/proc/self/maps");
        for (const char* library : {"libturbojpeg", "libgif"})
            if (maps.find(library) != std::string::npos) return true;
        return false;
    };
    if (opened()) GTEST_SKIP() << "an earlier test in this process opened them";
    const std::vector<std::string> names = {"banana.gif", "emblem.jpg", "icon.png"};
    const fs::path assets = assets_with(names);
    // What a windowed start does with its pictures.
    auto start = [&] {
        zr::sdl::Assets a(assets.string());
        a.check(names);
        a.decode_in_background({{"emblem.jpg", 120, 87}});
        a.picture("emblem.jpg", 120, 87);
        a.kept_picture("icon.png", 64, 64);
        a.verify(names);
    };
    // The first start, in a process of its own, decodes and keeps them all.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        try {
            start();
        } catch (...) {
            _exit(1);
        }
        _exit(opened() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    start();
    EXPECT_FALSE(opened());
}
