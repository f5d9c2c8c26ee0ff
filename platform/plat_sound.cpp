// The sound service: 4096 sound numbers, eight mixer channels (numbered 2..9
// for the program) on SDL_mixer, and the recording of the mixed output.
//
// Threads: every function here runs on the main thread. SDL_mixer's audio
// thread mixes the playing channels under the audio device's lock and calls
// the recorder after each block. The main thread reaches the channels only
// through SDL_mixer calls, which take that lock where they change a channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_internal.h"
#include "plat_sound_record.h"
#include "plat_wav_check.h"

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

enum class Device { closed, open, silent };
Device device = Device::closed;
bool audio_subsystem_started = false;
bool told_silent = false;

// What a sound number holds. Without a device a loaded number holds no chunk
// but still counts as taken, so numbers are handed out the same way whether or
// not the machine can play them.
struct Sound {
    Mix_Chunk* chunk = nullptr;
    bool held = false;
};
Sound sounds[kSoundNumbers];

// Chunks replaced by a load while a channel was still playing them. They stay
// alive until no channel plays them any more, so the mixer thread never reads
// freed samples and a held button's old sound ends as it would have.
std::vector<Mix_Chunk*> retired;

WavRecorder recorder;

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
    for (Mix_Chunk* chunk : retired) {
        if (chunk_playing(chunk)) {
            retired[kept++] = chunk;
        } else {
            free_finished_chunk(chunk);
        }
    }
    retired.resize(kept);
}

void retire(Mix_Chunk* chunk) {
    if (chunk == nullptr) return;
    retired.push_back(chunk);
    free_finished_retired();
}

void SDLCALL record_block(void* target, Uint8* stream, int len) {
    if (len > 0) static_cast<WavRecorder*>(target)->append(stream, static_cast<size_t>(len));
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
    } else if (recorder.open(plat_options.record_audio, rate, channels, problem)) {
        Mix_SetPostMix(record_block, &recorder);
        return;
    }
    std::fprintf(stderr, "tembrel: cannot record the sound to %s: %s\n", plat_options.record_audio.c_str(),
                 problem.c_str());
}

void release_sound_device() {
    if (device == Device::open) {
        Mix_HaltChannel(-1);
        for (Sound& s : sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
        }
        for (Mix_Chunk* chunk : retired) Mix_FreeChunk(chunk);
        // No further block reaches the recorder once the callback is gone, and
        // closing the device ends the audio thread itself; only then is the
        // recording's file finished on this thread.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        std::string problem;
        if (!recorder.close(problem)) {
            std::fprintf(stderr, "tembrel: the sound recording %s is incomplete: %s\n",
                         plat_options.record_audio.c_str(), problem.c_str());
        }
    }
    for (Sound& s : sounds) s = Sound{};
    retired.clear();
    if (audio_subsystem_started) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_subsystem_started = false;
    }
    device = Device::closed;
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
    if (device != Device::closed) return;
    plat_register_shutdown(PlatShutdownStage::devices, release_sound_device);
    // Headless runs are for tests and recordings: nothing is heard unless the
    // environment names a driver itself.
    if (plat_options.headless) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        device = Device::silent;
        say_silent(SDL_GetError());
        return;
    }
    audio_subsystem_started = true;
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // mixer, its recording and the loaded sounds keep one known format.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16LSB, kMixChannels, kMixFrames, nullptr, 0) != 0) {
        // The audio subsystem stays up until the shut-down: stopping it waits
        // for SDL's device watch thread to wake (a tenth of a second with
        // ALSA), which here would hold up the first frame.
        device = Device::silent;
        say_silent(Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kMixerChannels);
    device = Device::open;
    start_recording();
}

int plat_free_sound_slot() {
    for (int n = 0; n < kSoundNumbers; ++n) {
        if (!sounds[n].held) return n;
    }
    return -1;
}

int plat_load_sound(const PlatStr& path, int sound, int buffer_count) {
    (void)buffer_count;  // the mixer decodes a sound whole; there are no buffers to count
    if (!valid_sound(sound)) return 0;
    if (device == Device::closed) plat_sound_init();
    // A resource archive's entry comes first. Either way the whole file is in
    // memory and checked there before SDL reads a byte of it.
    std::vector<unsigned char> bytes;
    if (!plat_archive_find(path, bytes) && !plat_read_device_file(path, bytes, kMaxSoundFileBytes)) return 0;
    if (!wav_check_for_mixer(bytes, kMixRate)) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return 0;
    if (device == Device::open) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (chunk == nullptr) return 0;
        Mix_Chunk* old = sounds[sound].chunk;
        sounds[sound] = Sound{chunk, true};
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
    sounds[sound] = Sound{nullptr, true};
    return 1;
}

int plat_play_sound(int sound, float pan, float volume) {
    (void)pan;  // one loudspeaker on the handheld
    if (device != Device::open || !valid_sound(sound) || sounds[sound].chunk == nullptr) return kNothingStarted;
    if (!retired.empty()) free_finished_retired();
    // Only this thread starts channels, so a channel seen free stays free
    // until it is started here.
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        if (Mix_Playing(ch) != 0) continue;
        Mix_Volume(ch, mixer_volume(volume));
        if (Mix_PlayChannel(ch, sounds[sound].chunk, 0) < 0) return kNothingStarted;
        return ch + kFirstChannelNumber;
    }
    return kNothingStarted;
}

int plat_sound_playing(int channel) {
    if (device != Device::open) return 0;
    if (channel < kFirstChannelNumber || channel >= kFirstChannelNumber + kMixerChannels) return 0;
    if (!retired.empty()) free_finished_retired();
    return Mix_Playing(channel - kFirstChannelNumber) != 0 ? 1 : 0;
}

void plat_test_sound_shutdown() {
    release_sound_device();
    told_silent = false;
}
