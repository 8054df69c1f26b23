#include "frontend/Assets.h"

#include <SDL_image.h>
#include <turbojpeg.h>
#ifndef ZORBULON_FONT_DIR
#include <fontconfig/fontconfig.h>
#endif

#include <cmath>
#include <vector>

namespace zr::sdl {

#ifdef ZORBULON_FONT_DIR
// A web page has no fontconfig: the faces are packed with the page.
FontFiles find_font_files() {
    return {ZORBULON_FONT_DIR "/LiberationSans-Regular.ttf", ZORBULON_FONT_DIR "/LiberationSans-Bold.ttf"};
}
#else
FontFiles find_font_files() {
    // A sans face with the narrow metrics of the classic desktop font, so
    // the longest captions fit their labels to the last line; fontconfig
    // falls back to any sans face when it is missing.
    FontFiles files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return files;
    for (bool bold : {false, true}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                (bold ? files.bold : files.regular) = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return files;
}
#endif

Assets::Assets(std::string picture_dir) : dir_(std::move(picture_dir)) {}

Assets::~Assets() {
    for (Face& face : faces_)
        if (face.font) TTF_CloseFont(face.font);
}

void Assets::check(const std::vector<std::string>& pictures) {
    for (const auto& name : pictures) {
        std::string path = dir_ + "/" + name;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) throw AssetError("cannot load picture " + path + ": " + SDL_GetError());
        bool known = IMG_isJPG(file) || IMG_isGIF(file) || IMG_isPNG(file) || IMG_isBMP(file);
        SDL_RWclose(file);
        if (!known) throw AssetError("cannot load picture " + path + ": not a JPEG, GIF, PNG or BMP picture");
    }
    font({8.25f, false});
    font({8.25f, true});
}

void Assets::verify(const std::vector<std::string>& pictures) const {
    // Decoding small still reads every byte of a JPEG.
    for (const auto& name : pictures)
        picture(name, 1, 1);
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
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
}

// Premultiplied 2x2 averages of a picture straight from its decoded form,
// two rows at a time, so a large picture is never held twice at full size.
SurfacePtr halve_decoded(SDL_Surface* source) {
    const int w = source->w / 2, h = source->h / 2;
    SurfacePtr half = blank(w, h);
    std::vector<uint32_t> rows(static_cast<size_t>(source->w) * 2);
    for (int y = 0; y < h; ++y) {
        const auto* from = static_cast<const uint8_t*>(source->pixels) + 2 * y * source->pitch;
        SDL_ConvertPixels(source->w, 2, source->format->format, from, source->pitch, SDL_PIXELFORMAT_ARGB8888,
                          rows.data(), source->w * 4);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(half->pixels) + y * half->pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t p[4] = {rows[2 * x], rows[2 * x + 1], rows[source->w + 2 * x],
                             rows[source->w + 2 * x + 1]};
            uint32_t sum[4] = {0, 0, 0, 0}; // a, r, g, b
            for (uint32_t q : p) {
                uint32_t a = q >> 24;
                sum[0] += a;
                for (int c = 0; c < 3; ++c)
                    sum[c + 1] += (((q >> (16 - 8 * c)) & 255) * a + 127) / 255;
            }
            out[x] = ((sum[0] + 2) / 4) << 24 | ((sum[1] + 2) / 4) << 16 | ((sum[2] + 2) / 4) << 8 |
                     ((sum[3] + 2) / 4);
        }
    }
    return half;
}

// Repeated halves (each an average of 2x2 blocks) then one last linear
// step shrink a picture without the shimmer of nearest-pixel sampling.
// Colour is weighted by alpha throughout, so the colour hidden under
// transparent pixels does not bleed into a picture's edges.
SurfacePtr scale(SurfacePtr decoded, int w, int h) {
    SurfacePtr current;
    if (decoded->w >= 2 * w && decoded->h >= 2 * h && !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        current = halve_decoded(decoded.get());
    } else {
        current.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!current) return current;
        premultiply(current.get(), true);
    }
    decoded.reset();
    while (current->w >= 2 * w && current->h >= 2 * h) {
        SurfacePtr half = blank(current->w / 2, current->h / 2);
        SDL_SoftStretchLinear(current.get(), nullptr, half.get(), nullptr);
        current = std::move(half);
    }
    SurfacePtr result = blank(w, h);
    SDL_SoftStretchLinear(current.get(), nullptr, result.get(), nullptr);
    premultiply(result.get(), false);
    return result;
}

// A JPEG shown much smaller than its file is decoded straight at an eighth,
// a quarter or a half of its size, the smallest that is still no smaller
// than it is shown: libjpeg-turbo's scaled decoding does most of the
// shrinking for a fraction of the time and memory of a full decode.
SurfacePtr decode_jpeg(const std::string& path, int width, int height) {
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) return nullptr;
    SurfacePtr decoded;
    const auto* bytes = static_cast<const unsigned char*>(data);
    tjhandle jpeg = size > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 ? tjInitDecompress() : nullptr;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (jpeg && tjDecompressHeader3(jpeg, bytes, size, &w, &h, &subsampling, &colourspace) == 0) {
        int count = 0, out_w = w, out_h = h;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        for (int i = 0; i < count && width > 0 && height > 0; ++i) {
            int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
            if (fw >= width && fh >= height && fw <= w && fw * fh < out_w * out_h) out_w = fw, out_h = fh;
        }
        decoded = blank(out_w, out_h);
        if (decoded && tjDecompress2(jpeg, bytes, size, static_cast<unsigned char*>(decoded->pixels), out_w,
                                     decoded->pitch, out_h, TJPF_BGRA, 0) != 0)
            decoded.reset();
    }
    if (jpeg) tjDestroy(jpeg);
    SDL_free(data);
    return decoded;
}

} // namespace

SurfacePtr Assets::picture(const std::string& name, int width, int height) const {
    std::string path = dir_ + "/" + name;
    SurfacePtr loaded = decode_jpeg(path, width, height);
    if (!loaded) loaded.reset(IMG_Load(path.c_str()));
    if (!loaded) throw AssetError("cannot load picture " + path + ": " + IMG_GetError());
    SurfacePtr picture;
    if (width > 0 && height > 0 && (width != loaded->w || height != loaded->h))
        picture = scale(std::move(loaded), width, height);
    else
        picture.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!picture) throw AssetError("cannot convert picture " + path + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    return picture;
}

// One open face for regular and one for bold, set to each size as it is
// asked for: a face opened once per size would hold its own copy of the
// font's tables, and the painters keep what they draw anyway.
TTF_Font* Assets::font(const Font& font) {
    Face& face = faces_[font.bold ? 1 : 0];
    // Points at 96 dots per inch, as the layouts were drawn; quarter points
    // at a quarter of the resolution keep sizes such as 13.5 exact.
    const int quarter_points = static_cast<int>(std::lround(font.size * 4));
    if (!face.font) {
        if (fonts_found_.regular.empty() && fonts_found_.bold.empty()) fonts_found_ = find_font_files();
        const std::string& path = font.bold ? fonts_found_.bold : fonts_found_.regular;
        if (path.empty()) throw AssetError("no sans font found through fontconfig");
        face.font = TTF_OpenFontDPI(path.c_str(), quarter_points, 24, 24);
        if (!face.font) throw AssetError("cannot load font " + path + ": " + TTF_GetError());
        face.size = quarter_points;
    } else if (face.size != quarter_points) {
        TTF_SetFontSizeDPI(face.font, quarter_points, 24, 24);
        face.size = quarter_points;
    }
    return face.font;
}

} // namespace zr::sdl
