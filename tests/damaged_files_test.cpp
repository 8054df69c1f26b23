// Damaged files: every kind of file the game reads (JPEG, GIF, PNG, wave,
// script), missing, empty, cut short and changed at random, goes through
// the same code that reads it in play. Each must either load or fail with
// a message naming the file; a crash or a sanitizer report fails the run.
// The count of random changes per kind comes from ZORBULON_MUTATIONS
// (1000 by default); a failure prints its seed so it can be run again
// alone with ZORBULON_MUTATION_SEED.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "TestSystem.h"
#include "media/Assets.h"
#include "script/Session.h"
#include "sdl/Sound.h"

using namespace zr;
namespace fs = std::filesystem;

namespace {

struct Libraries : ::testing::Environment {
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0);
        ASSERT_EQ(TTF_Init(), 0);
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    }
    void TearDown() override {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};
const auto* libraries = ::testing::AddGlobalTestEnvironment(new Libraries);

using Bytes = std::vector<uint8_t>;

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int mutation_count() {
    const char* n = std::getenv("ZORBULON_MUTATIONS");
    return n ? std::atoi(n) : 1000;
}

// The seeds to run: all of them, or the one a failure named.
std::vector<uint32_t> seeds() {
    if (const char* one = std::getenv("ZORBULON_MUTATION_SEED"))
        return {static_cast<uint32_t>(std::strtoul(one, nullptr, 10))};
    std::vector<uint32_t> all;
    for (int i = 1; i <= mutation_count(); ++i)
        all.push_back(static_cast<uint32_t>(i));
    return all;
}

// A copy of the file with a few of the changes disks and downloads make:
// bytes overwritten, bits flipped, a run of bytes dropped, repeated or
// inserted, or the end cut off.
Bytes mutate(const Bytes& original, uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&](size_t n) {
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    Bytes b = original;
    int changes = 1 + static_cast<int>(below(4));
    for (int i = 0; i < changes && !b.empty(); ++i) {
        switch (below(6)) {
        case 0: // a byte overwritten, most often near the start where headers are
            b[below(std::min(b.size(), below(2) ? size_t{1024} : b.size()))] =
                static_cast<uint8_t>(below(256));
            break;
        case 1:
            b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
            break;
        case 2: { // a run dropped
            size_t at = below(b.size()), n = std::min(b.size() - at, 1 + below(64));
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            break;
        }
        case 3: { // a run repeated
            size_t at = below(b.size()), n = std::min(b.size() - at, 1 + below(64));
            Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
            break;
        }
        case 4: { // random bytes inserted
            size_t at = below(b.size() + 1);
            for (size_t k = 1 + below(16); k > 0; --k)
                b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(below(256)));
            break;
        }
        default: // the end cut off
            b.resize(below(b.size()));
            break;
        }
    }
    return b;
}

// The cases every kind goes through before the random ones.
struct Damage {
    std::string name;
    std::optional<Bytes> bytes; // none: the file is missing
};
std::vector<Damage> plain_damage(const Bytes& original) {
    return {
        {"missing", std::nullopt},
        {"empty", Bytes{}},
        {"first byte only", Bytes(original.begin(), original.begin() + 1)},
        {"cut after 16 bytes", Bytes(original.begin(), original.begin() + 16)},
        {"cut in half", Bytes(original.begin(), original.begin() + static_cast<long>(original.size() / 2))},
        {"last byte dropped", Bytes(original.begin(), original.end() - 1)}};
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_temp_dir("zorbulon-damaged-");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Loads the picture through the game's own paths, at its own size and
    // shown small, and checks it either loads or names the file.
    void load_picture(const std::string& name, const std::optional<Bytes>& bytes, const std::string& trace) {
        fs::remove(dir_ / name);
        if (bytes) write_bytes(dir_ / name, *bytes);
        sdl::Assets assets(dir_.string());
        for (auto [w, h] : {std::pair{0, 0}, {40, 30}}) {
            try {
                sdl::SurfacePtr picture = assets.picture(name, w, h);
                ASSERT_NE(picture, nullptr) << trace;
                EXPECT_GT(picture->w, 0) << trace;
            } catch (const sdl::AssetError& e) {
                std::string message = e.what();
                EXPECT_NE(message.find(dir_.string() + "/" + name + ": "), std::string::npos)
                    << trace << ": " << message;
                EXPECT_GT(message.size(), message.find(": ") + 2) << trace << ": no reason in " << message;
            }
        }
    }

    void pictures(const std::string& name) {
        const Bytes original = read_bytes(fs::path(ZORBULON_ASSET_DIR) / name);
        ASSERT_FALSE(original.empty());
        for (const Damage& d : plain_damage(original))
            load_picture(name, d.bytes, name + " " + d.name);
        for (uint32_t seed : seeds())
            load_picture(name, mutate(original, seed), name + " mutation seed " + std::to_string(seed));
    }

    fs::path dir_;
};

} // namespace

TEST_F(DamagedFiles, Jpeg) {
    pictures("dragon.jpg");
}

TEST_F(DamagedFiles, Gif) {
    pictures("banana.gif");
}

TEST_F(DamagedFiles, Png) {
    pictures("icon.png");
}

// The faces the text is set in come from the data folder: one that is
// missing, empty, not a font or cut short stops the start with its name,
// and the other face still opens when it is whole.
TEST_F(DamagedFiles, Fonts) {
    const Bytes regular = read_bytes(fs::path(ZORBULON_ASSET_DIR) / "fonts" / "LiberationSans-Regular.ttf");
    const Bytes bold = read_bytes(fs::path(ZORBULON_ASSET_DIR) / "fonts" / "LiberationSans-Bold.ttf");
    ASSERT_GT(regular.size(), 1000u);
    fs::create_directories(dir_ / "fonts");
    write_bytes(dir_ / "fonts" / "LiberationSans-Bold.ttf", bold);
    const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    for (const auto& [name, bytes] : {std::pair<std::string, std::optional<Bytes>>{"missing", std::nullopt},
                                      {"empty", Bytes{}},
                                      {"text", text},
                                      {"cut short", Bytes(regular.begin(), regular.begin() + regular.size() / 10)},
                                      {"cut after its header", Bytes(regular.begin(), regular.begin() + 200)}}) {
        SCOPED_TRACE(name);
        const fs::path face = dir_ / "fonts" / "LiberationSans-Regular.ttf";
        fs::remove(face);
        if (bytes) write_bytes(face, *bytes);
        sdl::Assets assets(dir_.string());
        try {
            assets.load({});
            ADD_FAILURE() << "the damaged face loaded";
        } catch (const sdl::AssetError& e) {
            const std::string named = dir_.string() + "/fonts/LiberationSans-Regular.ttf"; // as the game joins it
            EXPECT_EQ(std::string(e.what()).rfind("cannot load font " + named + ": ", 0), 0u) << e.what();
        }
        EXPECT_NE(assets.font({8.25f, true}), nullptr);
    }
}

// The change that crashed SDL_image's own GIF reader is a clean error now.
TEST_F(DamagedFiles, GifThatCrashedTheOldReader) {
    Bytes banana = read_bytes(fs::path(ZORBULON_ASSET_DIR) / "banana.gif");
    ASSERT_GT(banana.size(), 847u);
    banana[847] = 0x79;
    write_bytes(dir_ / "banana.gif", banana);
    sdl::Assets assets(dir_.string());
    try {
        assets.picture("banana.gif");
        FAIL() << "the damaged banana loaded";
    } catch (const sdl::AssetError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot load picture " + dir_.string() + "/banana.gif" +
                                             ": Image is defective, decoding aborted");
    }
}

// A picture that is not a regular file is refused at once, never waited on.
TEST_F(DamagedFiles, PicturesThatAreNotFiles) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system, which the web build's tests read through, shows no FIFOs";
#endif
    fs::create_directory(dir_ / "folder.gif");
    sdl::Assets assets(dir_.string());
    std::vector<std::pair<const char*, const char*>> cases{{"folder.gif", "Is a directory"},
                                                           {"none.png", "No such file or directory"}};
    if (test::make_fifo(dir_ / "fifo.jpg")) cases.push_back({"fifo.jpg", "not a regular file"});
    for (auto [name, reason] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(
            try { sdl::check_pictures(dir_.string(), {name}); } catch (const sdl::AssetError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "cannot load picture " + dir_.string() + "/" + name + ": " + reason);
                throw;
            },
            sdl::AssetError);
        EXPECT_THROW(assets.picture(name), sdl::AssetError);
    }
}

// Wave files: the header reader on every mutation, and the whole streaming
// path (open, convert, queue to the end) on some of them.
TEST_F(DamagedFiles, Wave) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's SDL has no threads and so no stand-in sound card";
#endif
    const Bytes original = read_bytes(fs::path(ZORBULON_ASSET_DIR) / "music.wav");
    ASSERT_GT(original.size(), 44u);
    // The first half second is enough to reach every header and the
    // samples after them, and keeps each play short.
    const Bytes head(original.begin(), original.begin() + std::min<size_t>(original.size(), 22050));
    sdl::Sound sound;
    sound.play({(dir_ / "none.wav").string(), 1}); // the device opens at the first request
    ASSERT_TRUE(sound.has_device());
    auto play = [&](const std::optional<Bytes>& bytes, bool stream, const std::string& trace) {
        const fs::path path = dir_ / "music.wav";
        fs::remove(path);
        if (bytes) {
            // SDL makes no stream of nothing; the empty file is still played.
            if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))) {
                sdl::WaveFormat wave;
                std::string why;
                if (!sdl::read_wave_header(rw, wave, why)) {
                    EXPECT_FALSE(why.empty()) << trace;
                }
                SDL_RWclose(rw);
            }
            write_bytes(path, *bytes);
        }
        if (!stream) return;
        sound.play({path.string(), 1});
        // Whatever was made of it (music, however short, or the chime) is
        // streamed to the end without a fault.
        for (int i = 0; i < 50; ++i)
            sound.pump();
    };
    for (const Damage& d : plain_damage(head))
        play(d.bytes, true, "music.wav " + d.name);
    for (uint32_t seed : seeds())
        play(mutate(head, seed), seed % 10 == 0, "music.wav mutation seed " + std::to_string(seed));
}

// Scripts: every mutation either parses or fails with FILE:LINE and the
// reason; those that parse and are short are played headless.
TEST(DamagedScripts, ParseOrNameTheLine) {
    const fs::path file = fs::path(ZORBULON_SCRIPT_DIR) / "bonus_route.script";
    const Bytes original = read_bytes(file);
    ASSERT_FALSE(original.empty());
    auto run = [&](const Bytes& bytes, const std::string& trace) {
        const std::string text(bytes.begin(), bytes.end());
        std::vector<script::Command> script;
        try {
            script = script::parse_script(text, "damaged.script");
        } catch (const script::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("damaged.script:", 0), 0u) << trace << ": " << e.what();
            return;
        }
        int64_t ticks = 0;
        for (const auto& c : script) {
            ticks += c.ticks;
            if (c.verb == script::Verb::Snapshot) return; // writes files: not here
        }
        if (ticks > 64 * 30) return;
        script::Session session({"music.wav", 1, nullptr, [](const nlohmann::ordered_json&) {}},
                                "damaged.script");
        try {
            session.play(script);
        } catch (const script::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("damaged.script:", 0), 0u) << trace << ": " << e.what();
        }
    };
    for (const Damage& d : plain_damage(original))
        if (d.bytes) run(*d.bytes, d.name);
    for (uint32_t seed : seeds())
        run(mutate(original, seed), "mutation seed " + std::to_string(seed));
}
