/*
 * Plays each sound request by opening the audio device on first use, reading a PCM wave file's
 * header, then streaming its samples through an SDL_AudioStream that converts them to the device's
 * format before queueing them. The open file, its converter and the count of sample bytes still to
 * read are shared by open_wave, pump and stop_stream, and stop_stream resets all three. play runs
 * open_device, stop_stream, open_wave and then pump in that order. A file that cannot be played
 * queues a two-tone chime instead. Each pump call queues only about half a second, so longer files
 * need further calls to keep playing.
 */
#include "frontend/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zr::sdl {

Sound::Sound() = default;

// The device is opened at the first sound request: the title plays
// nothing, and an open device costs memory and a thread that wakes the
// process several times a second, even when nothing is queued.
void Sound::open_device() {
    // tried_ makes this a single attempt: after a failed init or open, device_ stays 0 and later
    // requests return silently without trying again.
    if (tried_) return;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // Recorded so the destructor quits the audio subsystem only if it was started.
    audio_started_ = true;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // Every converter built later targets spec_, the format this call reports for the device.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    // Unpausing at once lets audio play as soon as it is queued.
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
    // The stream goes first, then the device, then the subsystem it belongs to.
    stop_stream();
    if (device_) SDL_CloseAudioDevice(device_);
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::stop_stream() {
    // Nulling the pointers afterwards lets this run any number of times, as play does before and
    // after a failed open.
    if (file_) SDL_RWclose(file_);
    if (convert_) SDL_FreeAudioStream(convert_);
    file_ = nullptr;
    convert_ = nullptr;
    data_left_ = 0;
}

void Sound::play(const SoundRequest& request) {
    open_device();
    if (!device_) return;
    stop_stream();
    // Dropping what is still queued makes a new request cut off the sound already playing.
    SDL_ClearQueuedAudio(device_);
    // A failed open_wave can leave the file or the converter open, hence the second stop_stream.
    if (!open_wave(request.path)) {
        stop_stream();
        queue_chime();
        return;
    }
    pump();
}

// Finds the format and the sample data of a PCM wave file: a RIFF header,
// then chunks, of which "fmt " and "data" matter.
bool Sound::open_wave(const std::string& path) {
    file_ = SDL_RWFromFile(path.c_str(), "rb");
    if (!file_) return false;
    char riff[12];
    // The 12-byte header is "RIFF", a 4-byte size, then "WAVE".
    if (SDL_RWread(file_, riff, 1, 12) != 12 || std::memcmp(riff, "RIFF", 4) ||
        std::memcmp(riff + 8, "WAVE", 4))
        return false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    for (;;) {
        char id[4];
        if (SDL_RWread(file_, id, 1, 4) != 4) return false;
        Uint32 size = SDL_ReadLE32(file_);
        if (!std::memcmp(id, "fmt ", 4) && size >= 16) {
            format = SDL_ReadLE16(file_);
            channels = SDL_ReadLE16(file_);
            rate = static_cast<int>(SDL_ReadLE32(file_));
            SDL_ReadLE32(file_); // bytes per second
            SDL_ReadLE16(file_); // block align
            bits = SDL_ReadLE16(file_);
            // Skips any format bytes past the 16 read, plus the pad byte that keeps chunks on even
            // lengths; for example, size 17 skips 1 + 1 = 2 bytes.
            SDL_RWseek(file_, size - 16 + (size & 1), RW_SEEK_CUR);
        } else if (!std::memcmp(id, "data", 4)) {
            // The file is left at the first sample byte. A "data" chunk found before "fmt " leaves
            // format at 0, so the check below rejects it.
            data_left_ = size;
            break;
        } else if (SDL_RWseek(file_, size + (size & 1), RW_SEEK_CUR) < 0) {
            return false;
        }
    }
    // Only integer PCM of 8, 16 or 32 bits and 32-bit float are accepted; 24-bit or compressed
    // files get 0 and are refused.
    SDL_AudioFormat sdl_format = format == 1 && bits == 16   ? AUDIO_S16LSB
                                 : format == 1 && bits == 8  ? AUDIO_U8
                                 : format == 1 && bits == 32 ? AUDIO_S32LSB
                                 : format == 3 && bits == 32 ? AUDIO_F32LSB
                                                             : 0;
    if (!sdl_format || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return false;
    // For example, 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame.
    frame_bytes_ = channels * bits / 8;
    convert_ = SDL_NewAudioStream(sdl_format, static_cast<Uint8>(channels), rate, spec_.format,
                                  spec_.channels, spec_.freq);
    return convert_ != nullptr;
}

void Sound::pump() {
    if (!device_ || !convert_) return;
    // Half a second of device audio; at 22050 Hz, mono, 16-bit, that is 22050 * 1 * 16 / 8 / 2 =
    // 22050 bytes.
    const Uint32 enough =
        static_cast<Uint32>(spec_.freq * spec_.channels * SDL_AUDIO_BITSIZE(spec_.format) / 8 / 2);
    while (SDL_GetQueuedAudioSize(device_) < enough) {
        if (data_left_ > 0) {
            // At most 4096 frames are read at a time; for 16-bit stereo that is 16384 bytes.
            int64_t want = std::min<int64_t>(data_left_, 4096LL * frame_bytes_);
            chunk_.resize(static_cast<size_t>(want));
            size_t got = SDL_RWread(file_, chunk_.data(), 1, chunk_.size());
            // A read that returns nothing, at end of file or on an error, ends the data as if
            // every byte had been read.
            data_left_ = got ? data_left_ - static_cast<int64_t>(got) : 0;
            if (got) SDL_AudioStreamPut(convert_, chunk_.data(), static_cast<int>(got));
            // Flushing once input ends makes the converter release the samples it still holds.
            if (!data_left_) SDL_AudioStreamFlush(convert_);
        }
        int available = SDL_AudioStreamAvailable(convert_);
        if (available <= 0) {
            // The file is read out and the converter is empty, so stop_stream closes everything
            // and later pump calls return at once.
            stop_stream(); // played to the end, once
            return;
        }
        chunk_.resize(static_cast<size_t>(available));
        int converted = SDL_AudioStreamGet(convert_, chunk_.data(), available);
        if (converted > 0) SDL_QueueAudio(device_, chunk_.data(), static_cast<Uint32>(converted));
    }
}

// Two short rising tones, the stand-in for the desktop's default sound.
void Sound::queue_chime() {
    // A converter of its own leaves the state of any file stream alone; the tones are made as
    // 22050 Hz mono 16-bit samples.
    SDL_AudioStream* convert =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, spec_.format, spec_.channels, spec_.freq);
    if (!convert) return;
    std::vector<int16_t> tone;
    for (double freq : {880.0, 1320.0}) {
        // Each tone is 22050 / 8 = 2756 samples, about 0.125 s. Its envelope falls to exp(-2.25),
        // about 0.105 of the 9000 peak, well inside the int16 range.
        for (int i = 0; i < 22050 / 8; ++i) {
            double t = i / 22050.0, envelope = std::exp(-t * 18);
            tone.push_back(static_cast<int16_t>(9000 * envelope * std::sin(2 * M_PI * freq * t)));
        }
    }
    // The size is in bytes, two per 16-bit sample.
    SDL_AudioStreamPut(convert, tone.data(), static_cast<int>(tone.size() * 2));
    SDL_AudioStreamFlush(convert);
    std::vector<uint8_t> out(static_cast<size_t>(SDL_AudioStreamAvailable(convert)));
    int got = SDL_AudioStreamGet(convert, out.data(), static_cast<int>(out.size()));
    if (got > 0) SDL_QueueAudio(device_, out.data(), static_cast<Uint32>(got));
    SDL_FreeAudioStream(convert);
}

} // namespace zr::sdl
