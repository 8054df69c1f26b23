// The tune handed to the page to play; see PageMusic.h.
#include "web/PageMusic.h"

#include <emscripten.h>

namespace zr::sdl {

// A request for the tune's path goes to the page; any other request goes to others_, or is dropped
// when that is null.
void PageMusic::play(const SoundRequest& request) {
    if (request.path != music_path_) {
        if (others_) others_->play(request);
        return;
    }
    EM_ASM({
        if (Module.playMusic) Module.playMusic();
    });
}

void PageMusic::follow(bool paused, bool muted) {
    // Repeated calls with the same pair reach the page only once, and the first call always does.
    if (told_ && told_->first == paused && told_->second == muted) return;
    told_ = std::make_pair(paused, muted);
    // The flags cross as 1 or 0, and the page's !! turns them back into booleans.
    EM_ASM(
        {
            if (Module.followMusic) Module.followMusic(!!$0, !!$1);
        },
        paused ? 1 : 0, muted ? 1 : 0);
}

} // namespace zr::sdl
