#include "frontend/Assets.h"

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

namespace zr::sdl {

std::string find_font_file(bool bold) {
    // A sans face with the narrow metrics of the classic desktop font, so
    // the longest captions fit their labels to the last line; fontconfig
    // falls back to any sans face when it is missing.
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

Assets::Assets(std::string picture_dir) : dir_(std::move(picture_dir)) {}

Assets::~Assets() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

void Assets::preload(const std::vector<std::string>& pictures) {
    for (const auto& name : pictures) picture(name);
    font({8.25f, false});
    font({8.25f, true});
}

SDL_Surface* Assets::picture(const std::string& name) {
    auto found = originals_.find(name);
    if (found != originals_.end()) return found->second.get();
    std::string path = dir_ + "/" + name;
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) throw AssetError("cannot load picture " + path + ": " + IMG_GetError());
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) throw AssetError("cannot convert picture " + path + ": " + SDL_GetError());
    return originals_.emplace(name, std::move(converted)).first->second.get();
}

namespace {

// Colour channels weighted by alpha and back, so that scaling does not bleed
// the colour hidden under transparent pixels into a picture's edges.
void premultiply(SDL_Surface* s, bool forward) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = row[x], a = p >> 24;
            if (a == 255) continue;
            auto channel = [&](int shift) {
                uint32_t c = (p >> shift) & 255;
                c = forward ? (c * a + 127) / 255 : (a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
                return c << shift;
            };
            row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

SurfacePtr blank(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
}

// Halving with a linear filter averages each 2x2 block, so repeated halves
// then one last linear step shrink a picture without the shimmer of
// nearest-pixel sampling.
SurfacePtr scale(SDL_Surface* source, int w, int h) {
    SurfacePtr current(SDL_DuplicateSurface(source));
    premultiply(current.get(), true);
    while (current->w >= 2 * w && current->h >= 2 * h) {
        SurfacePtr half = blank(current->w / 2, current->h / 2);
        SDL_SoftStretchLinear(current.get(), nullptr, half.get(), nullptr);
        current = std::move(half);
    }
    SurfacePtr result = blank(w, h);
    SDL_SoftStretchLinear(current.get(), nullptr, result.get(), nullptr);
    premultiply(result.get(), false);
    SDL_SetSurfaceBlendMode(result.get(), SDL_BLENDMODE_BLEND);
    return result;
}

} // namespace

SDL_Surface* Assets::picture(const std::string& name, int width, int height) {
    auto key = std::make_tuple(name, width, height);
    auto found = scaled_.find(key);
    if (found != scaled_.end()) return found->second.get();
    SDL_Surface* original = picture(name);
    if (original->w == width && original->h == height) return original;
    // Sizes come and go (a shrink, the game-over picture); a small cache is plenty.
    if (scaled_.size() >= 32) scaled_.clear();
    return scaled_.emplace(key, scale(original, width, height)).first->second.get();
}

TTF_Font* Assets::font(const Font& font) {
    auto key = std::make_pair(static_cast<int>(std::lround(font.size * 4)), font.bold);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    std::string& path = font.bold ? bold_path_ : regular_path_;
    if (path.empty()) path = find_font_file(font.bold);
    if (path.empty()) throw AssetError("no sans font found through fontconfig");
    // Points at 96 dots per inch, as the layouts were drawn; quarter points
    // at a quarter of the resolution keep sizes such as 13.5 exact.
    TTF_Font* opened = TTF_OpenFontDPI(path.c_str(), key.first, 24, 24);
    if (!opened) throw AssetError("cannot load font " + path + ": " + TTF_GetError());
    return fonts_.emplace(key, opened).first->second;
}

} // namespace zr::sdl
