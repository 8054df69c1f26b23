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
    // RTLD_LAZY binds each function only when it is first called; RTLD_LOCAL keeps this library's
    // symbols out of the global scope used by libraries loaded later.
    explicit Library(const char* name) : name_(name), handle_(dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {
        if (!handle_) why_ = name_ + " cannot be opened: " + dlerror();
    }
    // After a failed open, every lookup yields null. Only the first reason is kept, so a failed
    // open is not replaced by a "has no" message.
    template <class Function> void find(Function& function, const char* name) {
        function = handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
        if (!function && why_.empty()) why_ = name_ + " has no " + name;
    }
    const std::string& why() const { return why_; }

private:
    std::string name_, why_;
    void* handle_;
};
// #name turns the member name into the symbol's string, so the struct member and the symbol looked
// up share one spelling.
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
// Takes the linked-in function's address directly; why_ stays empty, so opening always succeeds.
#define ZR_FIND(functions, name) functions.name = &::name
#endif

// A library's functions, or the reason they cannot be had, worked out once
// however many threads ask.
template <class Functions> class Opened {
public:
    template <class Find> Opened(const char* name, Find find) {
        Library library(name);
        // Value-initialised so that any member not found stays null.
        Functions found{};
        find(library, found);
        // All or nothing: the functions are kept only when every lookup succeeded.
        if (library.why().empty())
            functions_ = found;
        else
            why_ = library.why();
    }
    const Functions* get(std::string& why) const {
        // The caller's string is written only on failure.
        if (!functions_) why = why_;
        return functions_ ? &*functions_ : nullptr;
    }

private:
    std::optional<Functions> functions_;
    std::string why_;
};

} // namespace

const Turbojpeg* turbojpeg(std::string& why) {
    // A function-local static is initialised exactly once even when threads call at the same time.
    // A failure is kept as well, so a missing library is not tried again.
    static const Opened<Turbojpeg> opened("libturbojpeg.so.0", [](Library& library, Turbojpeg& functions) {
        // Marks library as used for the web build, whose ZR_FIND does not touch it.
        static_cast<void>(library);
        ZR_FIND(functions, tjInitDecompress);
        ZR_FIND(functions, tjDecompressHeader3);
        ZR_FIND(functions, tjGetScalingFactors);
        ZR_FIND(functions, tjDecompress2);
        ZR_FIND(functions, tjGetErrorStr2);
        ZR_FIND(functions, tjGetErrorCode);
        ZR_FIND(functions, tjDestroy);
    });
    return opened.get(why);
}

const Giflib* giflib(std::string& why) {
    static const Opened<Giflib> opened("libgif.so.7", [](Library& library, Giflib& functions) {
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
    return opened.get(why);
}

const Libpng* libpng(std::string& why) {
    static const Opened<Libpng> opened("libpng16.so.16", [](Library& library, Libpng& functions) {
        static_cast<void>(library);
        ZR_FIND(functions, png_image_begin_read_from_memory);
        ZR_FIND(functions, png_image_finish_read);
        ZR_FIND(functions, png_image_free);
        ZR_FIND(functions, png_image_write_to_memory);
    });
    return opened.get(why);
}

#undef ZR_FIND

} // namespace zr::sdl
