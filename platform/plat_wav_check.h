// The check of a WAV file's bytes before SDL_mixer sees them. Only the sound
// service and its tests include this header.
#pragma once

#include <cstdint>
#include <vector>

// What the check found in a file it passed.
struct WavFacts {
    int format_tag = 0;           // 1 PCM, 3 float, 6 A-law, 7 mu-law, 2 MS ADPCM, 0x11 IMA ADPCM
    int channels = 0;
    long rate = 0;
    uint64_t data_bytes = 0;      // the sample chunk as the file holds it, in whole frames
    uint64_t frames = 0;          // the most frames the decoder can make of them
    uint64_t mixer_frames = 0;    // ... and after the conversion to the mixer's rate
};

// Checks a RIFF/WAVE file in memory for a mixer running at mixer_rate, and
// makes it safe to hand to SDL's reader: the bytes end with the sample chunk,
// whose length and the RIFF length then say what the file holds (a chunk that
// declares more, as streamed files do, keeps the whole frames it holds), so no
// length the reader allocates by can exceed the file. False, with the bytes
// untouched, for a file that is not RIFF/WAVE, has no format chunk before its
// samples or two of them, has a chunk before the samples that reaches beyond
// the file, is of a format the mixer does not decode, has a rate outside
// plat_min_sound_rate..plat_max_sound_rate, or more than plat_max_sound_samples
// samples before or after its conversion.
bool wav_check_for_mixer(std::vector<unsigned char>& bytes, long mixer_rate, WavFacts* facts = nullptr);
