// Further ways to a parameter text beside the board's random one: the default
// parameter set, seven random presets of characteristic kinds of effect, and a
// reader of the binary settings file. Their texts have the 23 fields of
// format_sfx_params and go to write_sound_file like a board text.
#pragma once

#include "synth/sfx_params.h"

// Writes the default parameter set: wave 0, start_frequency 0.3, sustain_time
// 0.3, decay_time 0.4, lowpass_cutoff 1, every other parameter 0 (sample_rate,
// sample_bits and volume untouched). Answers 0.
int sfx_params_defaults(sfx_params& record);
// Each writes the default set and then its own random values. Answer 0.
int make_sfx_preset_0(sfx_params& record);  // short punchy tone, sometimes a jump up
int make_sfx_preset_1(sfx_params& record);  // falling tone
int make_sfx_preset_2(sfx_params& record);  // noise
int make_sfx_preset_3(sfx_params& record);  // rising tone, restarting or wobbling
int make_sfx_preset_4(sfx_params& record);  // short falling tone
int make_sfx_preset_5(sfx_params& record);  // rising square tone
int make_sfx_preset_6(sfx_params& record);  // short high-passed tone
// The parameter text of preset kind 0..6; any other kind gives 23 zeros.
PlatStr preset_sound_params(int kind);
// The parameter text of a 105-byte settings file, read on file channel 1. A
// file that cannot be opened or ends early ends the program (error 3). The
// values are not clamped here; the parser clamps them when the text is used.
PlatStr read_sfx_settings_file(PlatStr path);
