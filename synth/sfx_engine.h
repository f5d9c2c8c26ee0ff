// The synthesis engine: turns the parameters of an sfx_params record into
// samples. Calling order: construct, fill the parameters (parse_sfx_params),
// total reset, then any number of write_sfx_samples calls.
#pragma once

#include "synth/sfx_params.h"

// Constructs the record: wave 0, 44100 Hz, 16 bits, volume 0.5, every other
// number 0 and both arrays empty. Answers the record.
sfx_params& sfx_synth_state_init(sfx_params& record);
// Derives the working state from the parameters. A partial reset (total 0)
// restores only the pitch, slide, duty and pitch jump, as the pitch restart
// needs; a total reset (non-zero) starts the sound afresh, and may scale the
// attack, sustain and decay parameters themselves. Answers 0.
int reset_sfx_state(sfx_params& record, int total);
// Generates count output samples and writes them to the open file channel, or
// with a negative channel only runs the synthesis, stopping at the first sample
// that begins with the sound finished. Answers 0.
int write_sfx_samples(sfx_params& record, int channel, int count);
// Runs count samples as a dry run of write_sfx_samples does (channel -1),
// stopping at the first sample that begins with the sound finished, but
// follows only what decides the finish, the pitch and the envelope's stages,
// and for the noise wave the ends of its period, where it draws the same
// fresh noise: the random draws are those of the dry run. The envelope's
// volume, the wave, filters, phaser and output are not made, and their state
// in the record is left as it was (the WAV writer resets the record before it
// writes). Answers 0.
int count_sfx_samples(sfx_params& record, int count);
