// The game's picture files as files: what kind each is, whether it is
// whole, and the colour indices of a GIF. No SDL, so the check every run
// makes at start costs a headless run no graphics library.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zr::sdl {

// A picture or font that cannot be had; the message names the file.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PictureKind { Unknown, Jpeg, Gif, Png, Bmp };

// The kind of picture a file holds, from its first bytes.
PictureKind kind_of(const uint8_t* bytes, size_t size);

extern const char* const unknown_kind;

// Whether a picture of this size may be one of the game's; a file that
// claims more is damaged, and is refused before memory is set aside for it.
bool size_allowed(int width, int height);

[[noreturn]] void picture_failed(const std::string& path, const std::string& what);

// The first picture of a GIF: one colour index a pixel, row after row,
// its colour table and its transparent colour (-1 for none). Throws
// AssetError with giflib's reason for a damaged file.
struct GifPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<std::array<uint8_t, 3>> colours; // at most 256
    int transparent = -1;
};
GifPicture read_gif(const std::vector<uint8_t>& bytes, const std::string& path);

// Checks that every picture named is there in `dir`, is of a kind we read,
// and is whole: its header can be read and its file ends where its format
// says it ends; the small GIFs are run through their decoder. No JPEG, PNG
// or BMP is decoded, so it is quick enough for every run, headless ones
// included. Throws AssetError.
void check_pictures(const std::string& dir, const std::vector<std::string>& pictures);
// The same check of one picture file's bytes, read from path.
void check_picture(const std::string& path, const std::vector<uint8_t>& bytes);
// A picture file's bytes, at most max_bytes of them; one that cannot be
// read throws AssetError with its name and the reason.
std::vector<uint8_t> read_picture_file(const std::string& path, size_t max_bytes = size_t{1} << 30);

} // namespace zr::sdl
