#include "frontend/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zr::sdl {

Sound::Sound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The file is converted to the device's format and queued whole; SDL plays
// the queue from its own thread, so the call returns at once. A file that
// is missing or cannot be played gives a short chime instead.
void Sound::play(const SoundRequest& request) {
    if (!device_) return;
    SDL_AudioSpec file_spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(request.path.c_str(), &file_spec, &data, &length)) {
        queue_chime();
        return;
    }
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, file_spec.format, file_spec.channels, file_spec.freq, spec_.format,
                                  spec_.channels, spec_.freq);
    if (built < 0) {
        SDL_FreeWAV(data);
        queue_chime();
        return;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
        queue_chime();
        return;
    }
    SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(built == 1 ? cvt.len_cvt : cvt.len));
}

// Two short rising tones, the stand-in for the desktop's default sound.
void Sound::queue_chime() {
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, spec_.format, spec_.channels, spec_.freq);
    if (built < 0) return;
    std::vector<int16_t> tone;
    for (double freq : {880.0, 1320.0}) {
        for (int i = 0; i < 22050 / 8; ++i) {
            double t = i / 22050.0, envelope = std::exp(-t * 18);
            tone.push_back(static_cast<int16_t>(9000 * envelope * std::sin(2 * M_PI * freq * t)));
        }
    }
    std::vector<Uint8> buffer(tone.size() * 2 * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), tone.data(), tone.size() * 2);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(tone.size() * 2);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) return;
    SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(built == 1 ? cvt.len_cvt : cvt.len));
}

} // namespace zr::sdl
