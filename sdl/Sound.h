// Plays the game's sound requests through SDL's audio: once, in the
// background. The device is opened at the first request. No audio device
// means silence, never a failure.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/Handles.h"
#include "runtime/Runtime.h"

namespace zr::sdl {

// What a PCM wave file holds, found by read_wave_header.
struct WaveFormat {
    SDL_AudioFormat format = 0;
    int channels = 0, rate = 0, frame_bytes = 0;
    int64_t data_bytes = 0; // the samples that follow
};

// Reads a wave file's RIFF header and chunks up to the start of its
// samples; false with the reason for anything it cannot play.
bool read_wave_header(SDL_RWops* file, WaveFormat& wave, std::string& why);

class Sound : public SoundSink {
public:
    Sound();
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts playing; returns at once. A file that is missing, is not a
    // regular file (a FIFO would wait forever for a writer) or cannot be
    // played gives a short chime instead, and a warning on standard error.
    void play(const SoundRequest& request) override;
    // Keeps half a second of sound queued; the driver calls it every tick.
    void pump();
    // Whether a device was opened; false until the first request.
    bool has_device() const { return device_ != 0; }
    // Whether a sound is still being read and queued, so pump() has work.
    bool streaming() const { return convert_ != nullptr; }

    // Volume from 0 to 100, and muting, for the music and the chime alike.
    // A change is heard at once: what was queued at the old volume goes.
    void set_volume(int percent);
    int volume() const { return volume_; }
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // A paused game's music stops where it is and goes on from there.
    void set_paused(bool paused);
    // Bytes of sound waiting to be played.
    Uint32 queued() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

private:
    void open_device();
    bool open_wave(const std::string& path, std::string& why);
    void queue_chime();
    void stop_stream();
    void queue(const uint8_t* data, int bytes);

    bool tried_ = false;         // the device is opened once, at most
    bool audio_started_ = false; // SDL's audio is up and must be shut down
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // The file is read a little at a time, so a long tune never sits in
    // memory whole.
    RWopsPtr file_;
    int64_t data_left_ = 0;
    int frame_bytes_ = 0;
    AudioStreamPtr convert_;
    std::vector<uint8_t> chunk_, mixed_;
    int volume_ = 100;
    bool muted_ = false;
    bool paused_ = false;        // kept for a device opened later
};

} // namespace zr::sdl
