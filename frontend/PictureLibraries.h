// The libraries that read and write pictures: libjpeg-turbo, giflib and
// libpng. On the desktop each is opened the first time a picture needs it
// rather than by every start: once every picture is known good and kept at
// its shown size in the cache folder, a start decodes none and loads none
// of them. The web page links them in.
#pragma once

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>

#include <string>

namespace zr::sdl {

struct Turbojpeg {
    decltype(&::tjInitDecompress) tjInitDecompress;
    decltype(&::tjDecompressHeader3) tjDecompressHeader3;
    decltype(&::tjGetScalingFactors) tjGetScalingFactors;
    decltype(&::tjDecompress2) tjDecompress2;
    decltype(&::tjGetErrorStr2) tjGetErrorStr2;
    decltype(&::tjGetErrorCode) tjGetErrorCode;
    decltype(&::tjDestroy) tjDestroy;
};

struct Giflib {
    decltype(&::DGifOpen) DGifOpen;
    decltype(&::DGifGetRecordType) DGifGetRecordType;
    decltype(&::DGifGetExtension) DGifGetExtension;
    decltype(&::DGifGetExtensionNext) DGifGetExtensionNext;
    decltype(&::DGifExtensionToGCB) DGifExtensionToGCB;
    decltype(&::DGifGetImageDesc) DGifGetImageDesc;
    decltype(&::DGifGetLine) DGifGetLine;
    decltype(&::DGifCloseFile) DGifCloseFile;
    decltype(&::GifErrorString) GifErrorString;
};

struct Libpng {
    decltype(&::png_image_begin_read_from_memory) png_image_begin_read_from_memory;
    decltype(&::png_image_finish_read) png_image_finish_read;
    decltype(&::png_image_free) png_image_free;
    decltype(&::png_image_write_to_memory) png_image_write_to_memory;
};

// Each library's functions, the library opened on the first call and left
// open; null, with the reason in `why`, when it cannot be opened.
const Turbojpeg* turbojpeg(std::string& why);
const Giflib* giflib(std::string& why);
const Libpng* libpng(std::string& why);

} // namespace zr::sdl
