// Picture files checked without decoding, and GIFs read by giflib; see
// PictureFiles.h.
#include "media/PictureFiles.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "media/Files.h"

namespace zr::sdl {

const char* const unknown_kind = "not a JPEG, GIF, PNG or BMP picture";

PictureKind kind_of(const uint8_t* bytes, size_t size) {
    auto starts = [&](const char* magic, size_t n) { return size >= n && std::memcmp(bytes, magic, n) == 0; };
    if (starts("\xFF\xD8", 2)) return PictureKind::Jpeg;
    if (starts("GIF", 3)) return PictureKind::Gif;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return PictureKind::Png;
    if (starts("BM", 2)) return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// No picture of this game comes near this size.
constexpr int largest_side = 8192;
constexpr int64_t largest_area = int64_t{1} << 24;

bool size_allowed(int w, int h) {
    return w > 0 && h > 0 && w <= largest_side && h <= largest_side && int64_t{w} * h <= largest_area;
}

void picture_failed(const std::string& path, const std::string& what) {
    throw AssetError("cannot load picture " + path + ": " + what);
}

namespace {

// Whether a file's last bytes hold the given marker: encoders may pad a
// file after its end marker, but a cut-off file loses the marker.
bool ends_with_marker(const std::vector<uint8_t>& bytes, std::string_view marker) {
    const size_t tail = std::min<size_t>(bytes.size(), 64);
    auto from = bytes.end() - static_cast<std::ptrdiff_t>(tail);
    return std::search(from, bytes.end(), marker.begin(), marker.end(),
                       [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }) != bytes.end();
}

uint32_t little_endian(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// What is wrong with a picture file, without decoding it; empty when
// nothing is.
std::string picture_fault(const std::vector<uint8_t>& bytes) {
    switch (kind_of(bytes.data(), bytes.size())) {
    case PictureKind::Jpeg: {
        tjhandle jpeg = tjInitDecompress();
        int w = 0, h = 0, subsampling = 0, colourspace = 0;
        bool header = jpeg && tjDecompressHeader3(jpeg, bytes.data(), bytes.size(), &w, &h, &subsampling,
                                                      &colourspace) == 0;
        if (jpeg) tjDestroy(jpeg);
        if (!header) return "its JPEG header cannot be read";
        return ends_with_marker(bytes, "\xFF\xD9") ? "" : "the JPEG is cut off";
    }
    case PictureKind::Png:
        if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
            return "its PNG header cannot be read";
        return ends_with_marker(bytes, "IEND") ? "" : "the PNG is cut off";
    case PictureKind::Gif:
        if (bytes.size() < 14) return "its GIF header cannot be read";
        return bytes.back() == 0x3B ? "" : "the GIF is cut off";
    case PictureKind::Bmp:
        if (bytes.size() < 26 || little_endian(bytes, 10) >= bytes.size())
            return "its BMP header cannot be read";
        return little_endian(bytes, 2) <= bytes.size() ? "" : "the BMP is cut off";
    case PictureKind::Unknown:
        break;
    }
    return unknown_kind;
}

} // namespace

namespace {

// giflib reads the file's bytes from memory through this.
struct GifReader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;

    static int read(GifFileType* gif, GifByteType* into, int n) {
        auto* r = static_cast<GifReader*>(gif->UserData);
        size_t k = std::min(static_cast<size_t>(std::max(n, 0)), r->bytes.size() - r->at);
        std::memcpy(into, r->bytes.data() + r->at, k);
        r->at += k;
        return static_cast<int>(k);
    }
};

[[noreturn]] void gif_failed(GifFileType* gif, const std::string& path) {
    picture_failed(path, GifErrorString(gif->Error));
}

// Reads an extension through; the transparent colour it names, if it is
// the graphics control block, else `transparent` as it was.
int read_extension(GifFileType* gif, const std::string& path, int transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) gif_failed(gif, path);
    GraphicsControlBlock control{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) gif_failed(gif, path);
    return transparent;
}

// The picture whose description giflib has just read.
GifPicture read_frame(GifFileType* gif, const std::string& path, int transparent) {
    const GifImageDesc& frame = gif->Image;
    const int w = frame.Width, h = frame.Height;
    if (!size_allowed(w, h))
        picture_failed(path, "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors) picture_failed(path, "no colour table");
    GifPicture picture;
    picture.width = w;
    picture.height = h;
    picture.indices.resize(static_cast<size_t>(w) * h);
    auto row = [&](int y) {
        if (DGifGetLine(gif, &picture.indices[static_cast<size_t>(y) * w], w) == GIF_ERROR) gif_failed(gif, path);
    };
    // Interlaced: every eighth row from 0, every eighth from 4, every
    // fourth from 2, then the odd rows.
    const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (frame.Interlace ? 4 : 1); ++pass)
        for (int y = frame.Interlace ? first[pass] : 0; y < h; y += frame.Interlace ? step[pass] : 1)
            row(y);
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i)
        picture.colours.push_back({colours->Colors[i].Red, colours->Colors[i].Green, colours->Colors[i].Blue});
    picture.transparent = transparent;
    return picture;
}

} // namespace

GifPicture read_gif(const std::vector<uint8_t>& bytes, const std::string& path) {
    GifReader reader{bytes};
    int error = 0;
    auto close = [](GifFileType* gif) {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    };
    std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&reader, GifReader::read, &error), close);
    if (!gif) picture_failed(path, GifErrorString(error));
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) gif_failed(gif.get(), path);
        if (type == TERMINATE_RECORD_TYPE) picture_failed(path, "no picture in the file");
        if (type == EXTENSION_RECORD_TYPE) transparent = read_extension(gif.get(), path, transparent);
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) gif_failed(gif.get(), path);
        return read_frame(gif.get(), path, transparent);
    }
}

void check_picture(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (std::string fault = picture_fault(bytes); !fault.empty())
        throw AssetError("cannot load picture " + path + ": " + fault);
    // A GIF has no end marker worth the name, but it is small and its
    // decoder quick: a damaged one is refused with giflib's reason.
    if (kind_of(bytes.data(), bytes.size()) == PictureKind::Gif) read_gif(bytes, path);
}

std::vector<uint8_t> read_picture_file(const std::string& path, size_t max_bytes) {
    std::string why;
    std::vector<uint8_t> bytes;
    if (!read_regular_file(path, bytes, why, max_bytes))
        throw AssetError("cannot load picture " + path + ": " + why);
    return bytes;
}

void check_pictures(const std::string& dir, const std::vector<std::string>& pictures) {
    for (const auto& name : pictures) {
        const std::string path = dir + "/" + name;
        check_picture(path, read_picture_file(path));
    }
}

} // namespace zr::sdl
