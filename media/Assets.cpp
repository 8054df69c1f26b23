// Finding, reading and scaling the game's pictures, and opening its fonts.
// Picture files are read whole and decoded from memory by decoders built
// for damaged input: libjpeg-turbo for JPEGs, giflib for GIFs, libpng for
// PNGs and SDL itself for BMPs.
#include "media/Assets.h"

#include <turbojpeg.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "media/Files.h"

namespace zr::sdl {

Assets::Assets(std::string data_dir) : dir_(std::move(data_dir)) {}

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

// A new ARGB picture; one the system cannot give (a picture stretched over
// an enormous window) stops the game with the picture's name.
SurfacePtr blank(int w, int h, const std::string& path) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s)
        throw AssetError("cannot make picture " + path + " " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels: " + SDL_GetError());
    return s;
}

[[noreturn]] void failed(const std::string& path, const std::string& what) {
    picture_failed(path, what);
}

// Premultiplied 2x2 averages of a picture straight from its decoded form,
// two rows at a time, so a large picture is never held twice at full size.
SurfacePtr halve_decoded(SDL_Surface* source, const std::string& path) {
    const int w = source->w / 2, h = source->h / 2;
    SurfacePtr half = blank(w, h, path);
    std::vector<uint32_t> rows(static_cast<size_t>(source->w) * 2);
    for (int y = 0; y < h; ++y) {
        const auto* from = static_cast<const uint8_t*>(source->pixels) + 2 * y * source->pitch;
        if (SDL_ConvertPixels(source->w, 2, source->format->format, from, source->pitch,
                              SDL_PIXELFORMAT_ARGB8888, rows.data(), source->w * 4) != 0)
            failed(path, SDL_GetError());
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
SurfacePtr scale(SurfacePtr decoded, int w, int h, const std::string& path) {
    SurfacePtr current;
    if (decoded->w >= 2 * w && decoded->h >= 2 * h && !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        current = halve_decoded(decoded.get(), path);
    } else {
        // A decoder's ARGB picture is worked on in place rather than copied.
        if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888)
            current = std::move(decoded);
        else
            current.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!current) failed(path, SDL_GetError());
        premultiply(current.get(), true);
    }
    decoded.reset();
    auto stretch = [&](SDL_Surface* from, SDL_Surface* to) {
        if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0)
            throw AssetError("cannot scale picture " + path + " to " + std::to_string(to->w) + " x " +
                             std::to_string(to->h) + " pixels: " + SDL_GetError());
    };
    while (current->w >= 2 * w && current->h >= 2 * h) {
        SurfacePtr half = blank(current->w / 2, current->h / 2, path);
        stretch(current.get(), half.get());
        current = std::move(half);
    }
    SurfacePtr result = blank(w, h, path);
    stretch(current.get(), result.get());
    premultiply(result.get(), false);
    return result;
}

// A JPEG shown much smaller than its file is decoded straight at an eighth,
// a quarter or a half of its size, the smallest that is still no smaller
// than it is shown: libjpeg-turbo's scaled decoding does most of the
// shrinking for a fraction of the time and memory of a full decode.
SurfacePtr decode_jpeg(const std::vector<uint8_t>& bytes, int width, int height, const std::string& path) {
    std::unique_ptr<void, int (*)(tjhandle)> jpeg(tjInitDecompress(), tjDestroy);
    if (!jpeg) failed(path, tjGetErrorStr2(nullptr));
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const int header =
        tjDecompressHeader3(jpeg.get(), bytes.data(), bytes.size(), &w, &h, &subsampling, &colourspace);
    if (header != 0) failed(path, tjGetErrorStr2(jpeg.get()));
    if (!size_allowed(w, h))
        failed(path,
               "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
    int count = 0, out_w = w, out_h = h;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count && width > 0 && height > 0; ++i) {
        int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
        if (fw >= width && fh >= height && fw <= w && fw * fh < out_w * out_h) out_w = fw, out_h = fh;
    }
    SurfacePtr decoded = blank(out_w, out_h, path);
    // A warning (a file cut short, say) still leaves a whole picture, with
    // what is missing filled in; only errors refuse the file.
    if (tjDecompress2(jpeg.get(), bytes.data(), bytes.size(),
                          static_cast<unsigned char*>(decoded->pixels), out_w, decoded->pitch, out_h,
                          TJPF_BGRA, 0) != 0 &&
        tjGetErrorCode(jpeg.get()) != TJERR_WARNING)
        failed(path, tjGetErrorStr2(jpeg.get()));
    return decoded;
}

// The first picture of a GIF, as 8-bit colour indices with its colour
// table and its transparent colour as the colour key, as the other
// pictures' path through scaling expects.
SurfacePtr decode_gif(const std::vector<uint8_t>& bytes, const std::string& path) {
    const GifPicture gif = read_gif(bytes, path);
    const int w = gif.width, h = gif.height;
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8));
    if (!picture) failed(path, SDL_GetError());
    SDL_Color palette[256] = {};
    for (size_t i = 0; i < gif.colours.size(); ++i)
        palette[i] = {gif.colours[i][0], gif.colours[i][1], gif.colours[i][2], 255};
    if (SDL_SetPaletteColors(picture->format->palette, palette, 0, 256) != 0) failed(path, SDL_GetError());
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch,
                    &gif.indices[static_cast<size_t>(y) * w], static_cast<size_t>(w));
    if (gif.transparent >= 0) SDL_SetColorKey(picture.get(), SDL_TRUE, static_cast<Uint32>(gif.transparent));
    return picture;
}

// PNGs through libpng, straight to ARGB.
SurfacePtr decode_png(const std::vector<uint8_t>& bytes, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        failed(path, image.message);
    std::unique_ptr<png_image, void (*)(png_image*)> reading(&image, png_image_free);
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    if (!size_allowed(w, h))
        failed(path,
               "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
    image.format = PNG_FORMAT_BGRA; // ARGB8888 in memory
    SurfacePtr decoded = blank(w, h, path);
    if (!png_image_finish_read(&image, nullptr, decoded->pixels, decoded->pitch, nullptr))
        failed(path, image.message);
    return decoded;
}

// BMPs through SDL's own reader.
SurfacePtr decode_bmp(const std::vector<uint8_t>& bytes, const std::string& path) {
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory) failed(path, SDL_GetError());
    SurfacePtr decoded(SDL_LoadBMP_RW(memory, 1));
    if (!decoded) failed(path, SDL_GetError());
    if (!size_allowed(decoded->w, decoded->h)) failed(path, "the picture is too large");
    return decoded;
}

// A picture with no see-through pixel is copied, not blended: the result
// is the same, for a fraction of the work.
bool opaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

// A picture file's bytes, up to the largest picture file the game reads.
std::vector<uint8_t> read_picture(const std::string& path) {
    return read_picture_file(path, 64 << 20);
}

// The picture in a file's bytes, decoded and scaled to the size given (0 x
// 0: its own). The bytes are let go before the scaling.
SurfacePtr decode(const std::string& path, std::vector<uint8_t> bytes, int width, int height) {
    SurfacePtr loaded;
    switch (kind_of(bytes.data(), bytes.size())) {
    case PictureKind::Jpeg:
        loaded = decode_jpeg(bytes, width, height, path);
        break;
    case PictureKind::Gif:
        loaded = decode_gif(bytes, path);
        break;
    case PictureKind::Png:
        loaded = decode_png(bytes, path);
        break;
    case PictureKind::Bmp:
        loaded = decode_bmp(bytes, path);
        break;
    case PictureKind::Unknown:
        failed(path, unknown_kind);
    }
    bytes = {};
    SurfacePtr picture;
    if (width > 0 && height > 0 && (width != loaded->w || height != loaded->h))
        picture = scale(std::move(loaded), width, height, path);
    else if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888)
        picture = std::move(loaded);
    else
        picture.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!picture) throw AssetError("cannot convert picture " + path + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(picture.get(), opaque(picture.get()) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return picture;
}

} // namespace

SurfacePtr Assets::picture(const std::string& name, int width, int height) const {
    const std::string path = dir_ + "/" + name;
    return decode(path, read_picture(path), width, height);
}

void Assets::load(const std::vector<std::string>& pictures) {
    for (const auto& name : pictures) {
        const std::string path = dir_ + "/" + name;
        std::vector<uint8_t> file = read_picture(path);
        // A file cut off is named as such; then decoding, small, reads
        // every byte and finds one damaged in its middle. (The check reads
        // a GIF through its decoder already.)
        check_picture(path, file);
        if (kind_of(file.data(), file.size()) != PictureKind::Gif) decode(path, std::move(file), 1, 1);
    }
    font({8.25f, false});
    font({8.25f, true});
}

std::string Assets::font_file(bool bold) const {
    return dir_ + (bold ? "/fonts/LiberationSans-Bold.ttf" : "/fonts/LiberationSans-Regular.ttf");
}

namespace {

// Whether every table a TrueType file's directory lists lies inside the
// file. The glyphs are read only as they are drawn, so a face cut short
// opens cleanly and fails, or draws wrong, in the middle of play.
bool whole_font(const std::vector<uint8_t>& b) {
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | b[at + static_cast<size_t>(i)];
        return v;
    };
    if (b.size() < 12) return false;
    const size_t tables = be(4, 2);
    if (tables == 0 || b.size() < 12 + 16 * tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        const uint64_t offset = be(12 + 16 * i + 8, 4), length = be(12 + 16 * i + 12, 4);
        if (offset + length > b.size()) return false;
    }
    return true;
}

} // namespace

// One open face for regular and one for bold, set to each size as it is
// asked for: a face opened once per size would hold its own copy of the
// font's tables, and the painters keep what they draw anyway.
TTF_Font* Assets::font(const Font& font) {
    Face& face = faces_[font.bold ? 1 : 0];
    // Points at 96 dots per inch, as the layouts were drawn; quarter points
    // at a quarter of the resolution keep sizes such as 13.5 exact.
    const int quarter_points = static_cast<int>(std::lround(font.size * 4));
    if (!face.font) {
        const std::string path = font_file(font.bold);
        std::string why;
        std::vector<uint8_t> bytes;
        if (!read_regular_file(path, bytes, why, 64 << 20)) throw AssetError("cannot load font " + path + ": " + why);
        if (!whole_font(bytes)) throw AssetError("cannot load font " + path + ": the font is cut off or damaged");
        bytes = {};
        face.font.reset(TTF_OpenFontDPI(path.c_str(), quarter_points, 24, 24));
        if (!face.font) throw AssetError("cannot load font " + path + ": " + TTF_GetError());
        face.size = quarter_points;
    } else if (face.size != quarter_points) {
        if (TTF_SetFontSizeDPI(face.font.get(), quarter_points, 24, 24) != 0)
            throw AssetError("cannot set the font " + font_file(font.bold) + " to " +
                             std::to_string(font.size) + " points: " + TTF_GetError());
        face.size = quarter_points;
    }
    return face.font.get();
}

} // namespace zr::sdl
