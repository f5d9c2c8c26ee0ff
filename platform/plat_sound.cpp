// The sound service: 4096 sound numbers, eight mixer channels (numbered 2..9
// for the program) on SDL_mixer, the device's rest while nothing is heard,
// and the recording of the mixed output.
//
// Threads: the program's operations run on the main thread. SDL_mixer's audio
// thread mixes the playing channels under the audio device's lock and calls
// the recorder after each block. The main thread reaches the channels only
// through SDL_mixer calls, which take that lock where they change a channel.
// The rest watch (plat_sound_rest.h) closes the device from a thread of its
// own; the main thread and the watch do everything they do with the mixer and
// the sounds under the service's lock, which the audio thread never takes.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_internal.h"
#include "plat_test.h"
#include "plat_sound_alsa.h"
#include "plat_sound_record.h"
#include "plat_wav_check.h"
#include "plat_sound_rest.h"

namespace {

constexpr int kSoundNumbers = 4096;
constexpr int kMixerChannels = 8;
// The program numbers the mixer's channels from 2.
constexpr int kFirstChannelNumber = 2;
constexpr int kNothingStarted = 65535;
// The board's sounds are 44100 Hz mono 16-bit: mixing in that same format
// means they load without conversion, and pan has no effect anyway.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 1;
// 256 frames (about 5.8 ms) per block: the mixer wakes often enough that a
// 256-sample board sound is seen finished a few milliseconds after it ends,
// which a held button needs to start it again without a gap.
constexpr int kMixFrames = 256;

// Resting: closed while nothing is heard (plat_sound_rest.h), the sounds
// kept; the next play or load opens it again in the same format, so the
// sounds, made in that format when they were loaded, play as they are.
enum class Device { closed, open, resting, silent };

// What a sound number holds. Without a device a loaded number holds no chunk
// but still counts as taken, so numbers are handed out the same way whether or
// not the machine can play them.
struct Sound {
    Mix_Chunk* chunk = nullptr;
    bool held = false;
};

// The sound service from the device's opening to its release, which begins
// it anew (release_sound_device).
struct SoundService {
    Device device = Device::closed;
    bool audio_subsystem_started = false;
    // When the device last went to rest: the recording's silence runs from there.
    std::chrono::steady_clock::time_point rested_at;
    Sound sounds[kSoundNumbers];
    // Chunks replaced by a load while a channel was still playing them. They
    // stay alive until no channel plays them any more, so the mixer thread
    // never reads freed samples and a held button's old sound ends as it
    // would have.
    std::vector<Mix_Chunk*> retired;
    WavRecorder recorder;
};
SoundService service;
// The line that says the board runs silent comes once a process, however
// often the device is released and opened again.
bool told_silent = false;

bool valid_sound(int sound) { return sound >= 0 && sound < kSoundNumbers; }

void say_silent(const char* why) {
    if (told_silent) return;
    told_silent = true;
    std::fprintf(stderr, "tembrel: no sound device (%s): the board runs silent\n",
                 why != nullptr && why[0] != '\0' ? why : "unknown reason");
}

bool chunk_playing(const Mix_Chunk* chunk) {
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        if (Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == chunk) return true;
    }
    return false;
}

// Frees a chunk that no channel plays any more. Halting the channels that last
// held it takes the mixer's lock, which orders this free after the mixer
// thread's last block that read the chunk; the channels have already finished,
// so nothing is cut short.
void free_finished_chunk(Mix_Chunk* chunk) {
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        if (Mix_GetChunk(ch) == chunk) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(chunk);
}

void free_finished_retired() {
    size_t kept = 0;
    for (Mix_Chunk* chunk : service.retired) {
        if (chunk_playing(chunk)) {
            service.retired[kept++] = chunk;
        } else {
            free_finished_chunk(chunk);
        }
    }
    service.retired.resize(kept);
}

void retire(Mix_Chunk* chunk) {
    if (chunk == nullptr) return;
    service.retired.push_back(chunk);
    free_finished_retired();
}

void SDLCALL record_block(void* target, Uint8* stream, int len) {
    if (len > 0) static_cast<WavRecorder*>(target)->append(stream, static_cast<size_t>(len));
}

// The mixer in the one known format: SDL converts to whatever the hardware
// wants (no changes allowed), so the mixer, its recording and the loaded
// sounds keep that format however often the device opens.
bool open_mixer() {
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16LSB, kMixChannels, kMixFrames, nullptr, 0) != 0) return false;
    Mix_AllocateChannels(kMixerChannels);
    return true;
}

// Starts SDL's audio (once) and opens the mixer on it; answers "" or why not.
std::string open_device() {
    if (!service.audio_subsystem_started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
        service.audio_subsystem_started = true;
    }
    // On failure the audio subsystem stays up until the shut-down: stopping
    // it waits for SDL's device watch thread to wake (a tenth of a second
    // with ALSA), which here would hold up the first frame.
    return open_mixer() ? std::string() : std::string(Mix_GetError());
}

// Nothing can be heard but a recording is asked for: on SDL's silent driver
// the mixer runs all the same, and the recording gets what it mixes. SDL
// takes a driver only when its audio starts, so the audio starts again on
// that one (the tenth of a second it may take is the recording's price).
bool open_silent_driver() {
    if (service.audio_subsystem_started) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        service.audio_subsystem_started = false;
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = open_device().empty();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

// The recording's timeline is the real one: the time the device rested is
// silence in it, as it was to the listener.
void record_rest_as_silence() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - service.rested_at).count();
    if (seconds > 0) service.recorder.skip(static_cast<uint64_t>(seconds * kMixRate));
}

void start_recording() {
    if (plat_options.record_audio.empty()) return;
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    std::string problem;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        problem = Mix_GetError();
    } else if (format != AUDIO_S16LSB) {
        problem = "the mixer does not mix 16-bit little-endian samples";
    } else if (service.recorder.open(plat_options.record_audio, rate, channels, problem)) {
        Mix_SetPostMix(record_block, &service.recorder);
        return;
    }
    std::fprintf(stderr, "tembrel: cannot record the sound to %s: %s\n", plat_options.record_audio.c_str(),
                 problem.c_str());
}

void release_sound_device();

bool channels_playing() { return Mix_Playing(-1) > 0; }

// The watch's call, under the lock, when nothing has been heard for the quiet
// time: the sounds stay, the device closes. Nothing plays, so every replaced
// sound can go first.
void rest_device() {
    if (service.device != Device::open) return;
    free_finished_retired();
    // No further block reaches the recorder once the callback is gone, and
    // closing the device ends the audio thread itself (after SDL has let its
    // last blocks play out).
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    service.rested_at = std::chrono::steady_clock::now();
    service.device = Device::resting;
}

// Under the lock: opens a resting device again, as it was. Should the device
// be gone meanwhile (the sound server ended), the board goes on silent.
void wake_device() {
    if (service.device != Device::resting) return;
    record_rest_as_silence();
    if (!open_mixer()) {
        service.device = Device::silent;
        if (!told_silent) {
            told_silent = true;
            std::fprintf(stderr, "tembrel: the sound device cannot be opened again (%s): the board runs silent\n",
                         Mix_GetError());
        }
        return;
    }
    if (service.recorder.is_open()) Mix_SetPostMix(record_block, &service.recorder);
    service.device = Device::open;
    sound_rest_watch_heard();
}

void open_sound_device() {
    if (service.device != Device::closed) return;
    plat_register_shutdown(PlatShutdownStage::devices, release_sound_device);
    sound_quiet_alsa();
    // Headless runs are for tests and recordings: nothing is heard unless the
    // environment names a driver itself.
    if (plat_options.headless) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
    std::string why = open_device();
    if (!why.empty() && !plat_options.record_audio.empty()) {
        if (open_silent_driver()) {
            told_silent = true;
            std::fprintf(stderr,
                         "tembrel: no sound device (%s): nothing is heard, but the recording gets the mixer's output\n",
                         why.c_str());
            why.clear();
        } else {
            std::fprintf(stderr, "tembrel: cannot record the sound to %s: no sound device, not even SDL's silent one\n",
                         plat_options.record_audio.c_str());
        }
    }
    if (!why.empty()) {
        service.device = Device::silent;
        say_silent(why.c_str());
        return;
    }
    service.device = Device::open;
    start_recording();
    sound_rest_watch_start({channels_playing, rest_device});
    sound_rest_watch_heard();
}

// Under the lock for as long as the answer lives: the device opened (or, when
// resting, opened again) for what the caller does with the mixer.
std::unique_lock<std::mutex> sound_device_awake() {
    std::unique_lock<std::mutex> lock(sound_service_lock());
    open_sound_device();
    wake_device();
    return lock;
}

void release_sound_device() {
    sound_rest_watch_stop();
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    if (service.device == Device::open) Mix_HaltChannel(-1);
    // Chunks need no open mixer to be freed; those of a resting or lost
    // device go the same way.
    for (Sound& s : service.sounds) {
        if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
    }
    for (Mix_Chunk* chunk : service.retired) Mix_FreeChunk(chunk);
    if (service.device == Device::open) {
        // As at a rest; only then is the recording's file finished on this
        // thread.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    } else if (service.device == Device::resting) {
        record_rest_as_silence();
    }
    std::string problem;
    if (!service.recorder.close(problem)) {
        std::fprintf(stderr, "tembrel: the sound recording %s is incomplete: %s\n", plat_options.record_audio.c_str(),
                     problem.c_str());
    }
    if (service.audio_subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    service = SoundService{};
}

// The mixer's channel volume 0..128 for a volume 0..1; anything that is not a
// number above 0 is silence.
int mixer_volume(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// The largest sound file read: a sound within plat_max_sound_samples holds
// at most 4 bytes a sample, about 19 MB, besides its other chunks.
constexpr size_t kMaxSoundFileBytes = 32u << 20;

}  // namespace

void plat_sound_init() {
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    open_sound_device();
}

void plat_sound_hold(bool held) {
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    sound_rest_watch_hold(held);
}

int plat_free_sound_slot() {
    for (int n = 0; n < kSoundNumbers; ++n) {
        if (!service.sounds[n].held) return n;
    }
    return -1;
}

int plat_load_sound(const PlatStr& path, int sound, int buffer_count) {
    (void)buffer_count;  // the mixer decodes a sound whole; there are no buffers to count
    if (!valid_sound(sound)) return 0;
    const std::unique_lock<std::mutex> awake = sound_device_awake();
    // A resource archive's entry comes first. Either way the whole file is in
    // memory and checked there before SDL reads a byte of it.
    std::vector<unsigned char> bytes;
    if (!plat_archive_find(path, bytes) && !plat_read_device_file(path, bytes, kMaxSoundFileBytes)) return 0;
    if (!wav_check_for_mixer(bytes, kMixRate)) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return 0;
    if (service.device == Device::open) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (chunk == nullptr) return 0;
        Mix_Chunk* old = service.sounds[sound].chunk;
        service.sounds[sound] = Sound{chunk, true};
        retire(old);
        return 1;
    }
    // Silent: the file must still be a readable WAVE file for the number to
    // count as loaded.
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length) == nullptr) return 0;
    SDL_FreeWAV(samples);
    service.sounds[sound] = Sound{nullptr, true};
    return 1;
}

int plat_play_sound(int sound, float pan, float volume) {
    (void)pan;  // one loudspeaker on the handheld
    if (!valid_sound(sound) || service.sounds[sound].chunk == nullptr) return kNothingStarted;
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    wake_device();
    if (service.device != Device::open) return kNothingStarted;
    if (!service.retired.empty()) free_finished_retired();
    // Only this thread starts channels, so a channel seen free stays free
    // until it is started here.
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        if (Mix_Playing(ch) != 0) continue;
        Mix_Volume(ch, mixer_volume(volume));
        if (Mix_PlayChannel(ch, service.sounds[sound].chunk, 0) < 0) return kNothingStarted;
        sound_rest_watch_heard();
        return ch + kFirstChannelNumber;
    }
    return kNothingStarted;
}

int plat_sound_playing(int channel) {
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    if (service.device != Device::open) return 0;
    if (channel < kFirstChannelNumber || channel >= kFirstChannelNumber + kMixerChannels) return 0;
    if (!service.retired.empty()) free_finished_retired();
    return Mix_Playing(channel - kFirstChannelNumber) != 0 ? 1 : 0;
}

void plat_test_sound_shutdown() {
    release_sound_device();
    told_silent = false;
}

void plat_test_sound_quiet_ms(int milliseconds) { sound_rest_set_quiet_ms(milliseconds); }

int plat_test_sound_device_open() {
    const std::lock_guard<std::mutex> lock(sound_service_lock());
    return service.device == Device::open ? 1 : 0;
}
