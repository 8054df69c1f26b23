// Opening the picture libraries when they are first needed.
#include "frontend/PictureLibraries.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <optional>

namespace zr::sdl {

namespace {

#ifndef __EMSCRIPTEN__
// A library opened by its name and its functions looked up by theirs; a
// missing one leaves the reason in why_.
class Library {
public:
    explicit Library(const char* name) : name_(name), handle_(dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {
        if (!handle_) why_ = name_ + " cannot be opened: " + dlerror();
    }
    template <class Function>
    void find(Function& function, const char* name) {
        function = handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
        if (!function && why_.empty()) why_ = name_ + " has no " + name;
    }
    const std::string& why() const { return why_; }

private:
    std::string name_, why_;
    void* handle_;
};
#define ZR_FIND(functions, name) library.find(functions.name, #name)
#else
// The page's build has them linked in.
class Library {
public:
    explicit Library(const char*) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};
#define ZR_FIND(functions, name) functions.name = &::name
#endif

// The functions, or the reason they cannot be had, worked out once however
// many threads ask.
template <class Functions>
struct Opened {
    std::optional<Functions> functions;
    std::string why;
};

template <class Functions>
const Functions* answer(const Opened<Functions>& opened, std::string& why) {
    if (!opened.functions) why = opened.why;
    return opened.functions ? &*opened.functions : nullptr;
}

template <class Functions, class Find>
Opened<Functions> open_library(const char* name, Find find) {
    Library library(name);
    Functions functions{};
    find(library, functions);
    if (!library.why().empty()) return {std::nullopt, library.why()};
    return {functions, ""};
}

} // namespace

const Turbojpeg* turbojpeg(std::string& why) {
    static const Opened<Turbojpeg> opened =
        open_library<Turbojpeg>("libturbojpeg.so.0", [](Library& library, Turbojpeg& functions) {
            static_cast<void>(library);
            ZR_FIND(functions, tjInitDecompress);
            ZR_FIND(functions, tjDecompressHeader3);
            ZR_FIND(functions, tjGetScalingFactors);
            ZR_FIND(functions, tjDecompress2);
            ZR_FIND(functions, tjGetErrorStr2);
            ZR_FIND(functions, tjGetErrorCode);
            ZR_FIND(functions, tjDestroy);
        });
    return answer(opened, why);
}

const Giflib* giflib(std::string& why) {
    static const Opened<Giflib> opened =
        open_library<Giflib>("libgif.so.7", [](Library& library, Giflib& functions) {
            static_cast<void>(library);
            ZR_FIND(functions, DGifOpen);
            ZR_FIND(functions, DGifGetRecordType);
            ZR_FIND(functions, DGifGetExtension);
            ZR_FIND(functions, DGifGetExtensionNext);
            ZR_FIND(functions, DGifExtensionToGCB);
            ZR_FIND(functions, DGifGetImageDesc);
            ZR_FIND(functions, DGifGetLine);
            ZR_FIND(functions, DGifCloseFile);
            ZR_FIND(functions, GifErrorString);
        });
    return answer(opened, why);
}

const Libpng* libpng(std::string& why) {
    static const Opened<Libpng> opened =
        open_library<Libpng>("libpng16.so.16", [](Library& library, Libpng& functions) {
            static_cast<void>(library);
            ZR_FIND(functions, png_image_begin_read_from_memory);
            ZR_FIND(functions, png_image_finish_read);
            ZR_FIND(functions, png_image_free);
            ZR_FIND(functions, png_image_write_to_memory);
        });
    return answer(opened, why);
}

#undef ZR_FIND

} // namespace zr::sdl
