// The WAV file writer: one parameter text becomes one RIFF/WAVE PCM file, mono,
// little-endian. The samples are never held in memory: a counting pass
// measures the sound, the header is written from that count, and a second pass
// streams the samples straight into the file.
#pragma once

#include "synth/sfx_params.h"

// Parses the text into a fresh record and writes the file at path (relative
// paths lie under the current folder). An unparseable text writes nothing and
// leaves any existing file alone. Answers 0 in every case.
int write_sound_file(PlatStr text, PlatStr path);
// Synthesises a parsed record (not yet reset) into the file at path, replacing
// any file there; a file that cannot be opened is not written. The record must
// have come through parse_sfx_params: its clamped parameters are what makes
// every sound end, and so what makes the counting pass end. Answers 0.
int export_sfx_wav(sfx_params& record, PlatStr path);
