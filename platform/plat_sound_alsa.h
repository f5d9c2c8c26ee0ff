// ALSA's library reports its own troubles on standard error ("ALSA lib
// pcm.c:...: Unknown PCM default" and the like) while SDL looks for a sound
// device, and on a machine without one that is eight lines before the
// platform's own. The platform says itself what became of the sound, so the
// sound service silences the library's reports before SDL's audio starts.
#pragma once

void sound_quiet_alsa();
