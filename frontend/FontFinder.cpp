// Finding the game's font files, once per font set-up.
#include "frontend/FontFinder.h"

#ifndef ZORBULON_FONT_DIR
#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/Files.h"
#endif

namespace zr::sdl {

#ifdef ZORBULON_FONT_DIR
// A web page has no fontconfig: the faces are packed with the page.
void FontFinder::find() {
    files_[0] = ZORBULON_FONT_DIR "/LiberationSans-Regular.ttf";
    files_[1] = ZORBULON_FONT_DIR "/LiberationSans-Bold.ttf";
}

std::string font_cache_file() {
    return "";
}

std::string font_setup_stamp() {
    return "";
}
#else
namespace {

std::string from_env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : "";
}

std::string home_dir(const char* xdg, const char* under_home) {
    std::string dir = from_env(xdg);
    if (dir.empty()) {
        const std::string home = from_env("HOME");
        if (!home.empty()) dir = home + under_home;
    }
    return dir;
}

// fontconfig's part of the work, loaded only when the kept answer will not
// do: the library is opened here rather than linked, so that a start with a
// kept answer does not load it at all.
class Fontconfig {
public:
    // The library is left loaded: fontconfig keeps state of its own.
    Fontconfig() : library_(SDL_LoadObject("libfontconfig.so.1")) {}
    ~Fontconfig() {
        if (config_) destroy_config_(config_);
    }
    Fontconfig(const Fontconfig&) = delete;
    Fontconfig& operator=(const Fontconfig&) = delete;

    // The file of the sans face of that weight, or empty.
    std::string match(bool bold) {
        if (!library_) return "";
        auto function = [&](const char* name) { return SDL_LoadFunction(library_, name); };
        auto init = reinterpret_cast<decltype(&FcInitLoadConfigAndFonts)>(function("FcInitLoadConfigAndFonts"));
        auto parse = reinterpret_cast<decltype(&FcNameParse)>(function("FcNameParse"));
        auto add_integer = reinterpret_cast<decltype(&FcPatternAddInteger)>(function("FcPatternAddInteger"));
        auto substitute = reinterpret_cast<decltype(&FcConfigSubstitute)>(function("FcConfigSubstitute"));
        auto defaults = reinterpret_cast<decltype(&FcDefaultSubstitute)>(function("FcDefaultSubstitute"));
        auto font_match = reinterpret_cast<decltype(&FcFontMatch)>(function("FcFontMatch"));
        auto get_string = reinterpret_cast<decltype(&FcPatternGetString)>(function("FcPatternGetString"));
        auto destroy = reinterpret_cast<decltype(&FcPatternDestroy)>(function("FcPatternDestroy"));
        destroy_config_ = reinterpret_cast<decltype(&FcConfigDestroy)>(function("FcConfigDestroy"));
        if (!init || !parse || !add_integer || !substitute || !defaults || !font_match || !get_string ||
            !destroy || !destroy_config_)
            return "";
        if (!config_) config_ = init();
        if (!config_) return "";
        // A sans face with the narrow metrics of the classic desktop font,
        // so the longest captions fit their labels to the last line;
        // fontconfig falls back to any sans face when it is missing.
        std::string file;
        FcPattern* pattern = parse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
        if (!pattern) return "";
        add_integer(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        add_integer(pattern, FC_SLANT, FC_SLANT_ROMAN);
        substitute(config_, pattern, FcMatchPattern);
        defaults(pattern);
        FcResult result;
        if (FcPattern* match = font_match(config_, pattern, &result)) {
            FcChar8* found = nullptr;
            if (get_string(match, FC_FILE, 0, &found) == FcResultMatch && found)
                file = reinterpret_cast<const char*>(found);
            destroy(match);
        }
        destroy(pattern);
        return file;
    }

private:
    void* library_;
    void (*destroy_config_)(FcConfig*) = nullptr;
    FcConfig* config_ = nullptr;
};

// The kept answer: the set-up's stamp, then the regular and the bold file.
std::string cache_text(const std::string& stamp, const std::string (&files)[2]) {
    return "zorbulon fonts 1\n" + stamp + "regular " + files[0] + "\nbold " + files[1] + "\n";
}

bool regular_file(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The kept answer, when it was kept for this set-up and both files are
// still there.
bool read_cache(const std::string& path, const std::string& stamp, std::string (&files)[2]) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (path.empty() || !read_regular_file(path, bytes, why, 64 << 10)) return false;
    const std::string text(bytes.begin(), bytes.end()), head = "zorbulon fonts 1\n" + stamp;
    if (text.compare(0, head.size(), head) != 0) return false;
    std::string kept[2];
    size_t at = head.size();
    for (int face = 0; face < 2; ++at, ++face) {
        const std::string name = face ? "bold " : "regular ";
        const size_t end = text.find('\n', at);
        if (end == std::string::npos || text.compare(at, name.size(), name) != 0) return false;
        kept[face] = text.substr(at + name.size(), end - at - name.size());
        at = end;
    }
    if (at != text.size() || !regular_file(kept[0]) || !regular_file(kept[1])) return false;
    files[0] = kept[0];
    files[1] = kept[1];
    return true;
}

} // namespace

std::string font_cache_file() {
    return cache_file("fonts");
}

std::string font_setup_stamp() {
    // Installing or removing fonts changes a font folder, and a package's
    // fonts also bring fontconfig's system cache up to date; editing the
    // configuration changes its files or their folders.
    const std::string config = home_dir("XDG_CONFIG_HOME", "/.config"),
                      data = home_dir("XDG_DATA_HOME", "/.local/share"),
                      cache = home_dir("XDG_CACHE_HOME", "/.cache"), home = from_env("HOME");
    std::vector<std::string> watched = {"/etc/fonts",
                                        "/etc/fonts/fonts.conf",
                                        "/etc/fonts/local.conf",
                                        "/etc/fonts/conf.d",
                                        "/var/cache/fontconfig",
                                        "/usr/share/fonts",
                                        "/usr/share/fonts/truetype",
                                        "/usr/local/share/fonts"};
    if (!config.empty()) {
        watched.push_back(config + "/fontconfig");
        watched.push_back(config + "/fontconfig/fonts.conf");
        watched.push_back(config + "/fontconfig/conf.d");
    }
    if (!data.empty()) watched.push_back(data + "/fonts");
    if (!cache.empty()) watched.push_back(cache + "/fontconfig");
    if (!home.empty()) watched.push_back(home + "/.fonts");
    std::string stamp;
    // fontconfig can be pointed at another configuration altogether.
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (const char* value = std::getenv(name)) stamp.append(name).append("=").append(value).append("\n");
    for (const std::string& path : watched) {
        struct stat info;
        stamp += path;
        if (stat(path.c_str(), &info) == 0) {
            char time[48];
            std::snprintf(time, sizeof time, " %lld.%09ld", static_cast<long long>(info.st_mtim.tv_sec),
                          static_cast<long>(info.st_mtim.tv_nsec));
            stamp += time;
        }
        stamp += "\n";
    }
    return stamp;
}

void FontFinder::find() {
    const std::string cache = font_cache_file(), stamp = font_setup_stamp();
    if (read_cache(cache, stamp, files_)) return;
    Fontconfig fontconfig;
    files_[0] = fontconfig.match(false);
    files_[1] = fontconfig.match(true);
    if (!cache.empty() && !files_[0].empty() && !files_[1].empty()) keep_in_cache(cache, cache_text(stamp, files_));
}
#endif

const std::string& FontFinder::file(bool bold) {
    if (!found_) {
        find();
        found_ = true;
    }
    return files_[bold ? 1 : 0];
}

} // namespace zr::sdl
