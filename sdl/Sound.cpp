// The game's sounds through SDL's audio queue: a wave file streamed a
// little at a time, or a chime when the file cannot be played, at the
// volume the player set.
#include "sdl/Sound.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "media/Files.h"

namespace zr::sdl {

Sound::Sound() = default;

namespace {

// The music file is read through the descriptor the game opened and checked
// as a regular file, by the same code on every system: SDL's own files
// from the C library are missing from its Windows build.
int descriptor(SDL_RWops* file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(file->hidden.unknown.data1));
}

Sint64 SDLCALL descriptor_size(SDL_RWops*) {
    return SDL_SetError("the size of a streamed file is not known");
}

// SDL's RW_SEEK_SET, RW_SEEK_CUR and RW_SEEK_END are the C library's
// SEEK_SET, SEEK_CUR and SEEK_END.
Sint64 SDLCALL descriptor_seek(SDL_RWops* file, Sint64 offset, int whence) {
    const auto at = ::lseek(descriptor(file), offset, whence);
    return at < 0 ? SDL_SetError("%s", std::strerror(errno)) : at;
}

size_t SDLCALL descriptor_read(SDL_RWops* file, void* into, size_t size, size_t count) {
    const size_t wanted = size * count;
    size_t got = 0;
    while (got < wanted) {
        const auto n = ::read(descriptor(file), static_cast<uint8_t*>(into) + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) SDL_SetError("%s", std::strerror(errno));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return size ? got / size : 0;
}

size_t SDLCALL descriptor_write(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("the music file is only read");
    return 0;
}

int SDLCALL descriptor_close(SDL_RWops* file) {
    const int status = ::close(descriptor(file));
    SDL_FreeRW(file);
    return status;
}

// Takes the descriptor over: closing the SDL file closes it.
SDL_RWops* file_of_descriptor(int fd) {
    SDL_RWops* file = SDL_AllocRW();
    if (!file) return nullptr;
    file->size = descriptor_size;
    file->seek = descriptor_seek;
    file->read = descriptor_read;
    file->write = descriptor_write;
    file->close = descriptor_close;
    file->type = SDL_RWOPS_UNKNOWN;
    file->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
    return file;
}

} // namespace

// The device is opened at the first sound request: the title plays
// nothing, and an open device costs memory and a thread that wakes the
// process several times a second, even when nothing is queued.
void Sound::open_device() {
    if (tried_) return;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audio_started_ = true;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (device_) SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

Sound::~Sound() {
    stop_stream();
    if (device_) SDL_CloseAudioDevice(device_);
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::stop_stream() {
    file_.reset();
    convert_.reset();
    data_left_ = 0;
}

// Sound goes to the device at the volume set: left alone at full volume,
// mixed over silence at SDL's own volume scale otherwise.
void Sound::queue(const uint8_t* data, int bytes) {
    const int level = muted_ ? 0 : volume_ * SDL_MIX_MAXVOLUME / 100;
    if (level == SDL_MIX_MAXVOLUME) {
        SDL_QueueAudio(device_, data, static_cast<Uint32>(bytes));
        return;
    }
    mixed_.assign(static_cast<size_t>(bytes), static_cast<uint8_t>(spec_.silence));
    SDL_MixAudioFormat(mixed_.data(), data, spec_.format, static_cast<Uint32>(bytes), level);
    SDL_QueueAudio(device_, mixed_.data(), static_cast<Uint32>(bytes));
}

void Sound::set_volume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    if (device_) SDL_ClearQueuedAudio(device_);
    pump();
}

void Sound::set_muted(bool muted) {
    muted_ = muted;
    if (device_) SDL_ClearQueuedAudio(device_);
    pump();
}

void Sound::set_paused(bool paused) {
    paused_ = paused;
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Sound::play(const SoundRequest& request) {
    open_device();
    if (!device_) return;
    stop_stream();
    SDL_ClearQueuedAudio(device_);
    std::string why;
    if (!open_wave(request.path, why)) {
        std::fprintf(stderr, "zorbulon: cannot play %s: %s; a chime plays instead\n", request.path.c_str(), why.c_str());
        stop_stream();
        queue_chime();
        return;
    }
    pump();
}

// Finds the format and the sample data of a PCM wave file: a RIFF header,
// then chunks, of which "fmt " and "data" matter.
bool read_wave_header(SDL_RWops* file, WaveFormat& wave, std::string& why) {
    wave = {};
    why = "not a PCM wave file";
    char riff[12];
    if (SDL_RWread(file, riff, 1, 12) != 12 || std::memcmp(riff, "RIFF", 4) ||
        std::memcmp(riff + 8, "WAVE", 4))
        return false;
    int format = 0, bits = 0;
    for (;;) {
        char id[4];
        Uint32 size = 0;
        if (SDL_RWread(file, id, 1, 4) != 4 || SDL_RWread(file, &size, 4, 1) != 1) {
            why = "no sound data in the file";
            return false;
        }
        size = SDL_SwapLE32(size);
        if (!std::memcmp(id, "fmt ", 4) && size >= 16) {
            format = SDL_ReadLE16(file);
            wave.channels = SDL_ReadLE16(file);
            wave.rate = static_cast<int>(SDL_ReadLE32(file));
            SDL_ReadLE32(file); // bytes per second
            SDL_ReadLE16(file); // block align
            bits = SDL_ReadLE16(file);
            if (SDL_RWseek(file, Sint64{size} - 16 + (size & 1), RW_SEEK_CUR) < 0) return false;
        } else if (!std::memcmp(id, "data", 4)) {
            wave.data_bytes = size;
            break;
        } else if (SDL_RWseek(file, Sint64{size} + (size & 1), RW_SEEK_CUR) < 0) {
            return false;
        }
    }
    wave.format = format == 1 && bits == 16   ? AUDIO_S16LSB
                  : format == 1 && bits == 8  ? AUDIO_U8
                  : format == 1 && bits == 32 ? AUDIO_S32LSB
                  : format == 3 && bits == 32 ? AUDIO_F32LSB
                                              : 0;
    if (!wave.format) {
        why = "a kind of wave file that is not played (format " + std::to_string(format) + ", " +
              std::to_string(bits) + " bits)";
        return false;
    }
    if (wave.channels < 1 || wave.channels > 8 || wave.rate < 1000 || wave.rate > 384000) {
        why = "a wave file with " + std::to_string(wave.channels) + " channels at " +
              std::to_string(wave.rate) + " samples a second";
        return false;
    }
    wave.frame_bytes = wave.channels * bits / 8;
    return true;
}

bool Sound::open_wave(const std::string& path, std::string& why) {
    int fd = open_regular_file(path, why);
    if (fd < 0) return false;
    file_.reset(file_of_descriptor(fd));
    if (!file_) {
        why = SDL_GetError();
        ::close(fd);
        return false;
    }
    WaveFormat wave;
    if (!read_wave_header(file_.get(), wave, why)) return false;
    data_left_ = wave.data_bytes;
    frame_bytes_ = wave.frame_bytes;
    convert_.reset(SDL_NewAudioStream(wave.format, static_cast<Uint8>(wave.channels), wave.rate, spec_.format,
                                      spec_.channels, spec_.freq));
    if (!convert_) why = SDL_GetError();
    return convert_ != nullptr;
}

void Sound::pump() {
    if (!device_ || !convert_) return;
    const Uint32 enough =
        static_cast<Uint32>(spec_.freq * spec_.channels * SDL_AUDIO_BITSIZE(spec_.format) / 8 / 2);
    while (SDL_GetQueuedAudioSize(device_) < enough) {
        if (data_left_ > 0) {
            int64_t want = std::min<int64_t>(data_left_, 4096LL * frame_bytes_);
            chunk_.resize(static_cast<size_t>(want));
            size_t got = SDL_RWread(file_.get(), chunk_.data(), 1, chunk_.size());
            data_left_ = got ? data_left_ - static_cast<int64_t>(got) : 0;
            if (got) SDL_AudioStreamPut(convert_.get(), chunk_.data(), static_cast<int>(got));
            if (!data_left_) SDL_AudioStreamFlush(convert_.get());
        }
        int available = SDL_AudioStreamAvailable(convert_.get());
        if (available <= 0) {
            stop_stream(); // played to the end, once
            return;
        }
        chunk_.resize(static_cast<size_t>(available));
        int converted = SDL_AudioStreamGet(convert_.get(), chunk_.data(), available);
        if (converted > 0) queue(chunk_.data(), converted);
    }
}

// Two short rising tones, the stand-in for the desktop's default sound.
void Sound::queue_chime() {
    AudioStreamPtr convert(
        SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, spec_.format, spec_.channels, spec_.freq));
    if (!convert) return;
    std::vector<int16_t> tone;
    for (double freq : {880.0, 1320.0}) {
        for (int i = 0; i < 22050 / 8; ++i) {
            double t = i / 22050.0, envelope = std::exp(-t * 18);
            tone.push_back(static_cast<int16_t>(9000 * envelope * std::sin(2 * M_PI * freq * t)));
        }
    }
    SDL_AudioStreamPut(convert.get(), tone.data(), static_cast<int>(tone.size() * 2));
    SDL_AudioStreamFlush(convert.get());
    std::vector<uint8_t> out(static_cast<size_t>(std::max(SDL_AudioStreamAvailable(convert.get()), 0)));
    int got = SDL_AudioStreamGet(convert.get(), out.data(), static_cast<int>(out.size()));
    if (got > 0) queue(out.data(), got);
}

} // namespace zr::sdl
