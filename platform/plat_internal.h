// What the platform's service files share among themselves. The program never
// includes this header.
#pragma once

#include <string>
#include <vector>

#include "plat.h"

// The platform's command-line options, read by the process entry before the
// program starts. Unset values keep these defaults.
struct PlatOptions {
    std::string device_root;      // --root DIR: host folder of the device's file system
    std::string platform_type;    // --device TYPE: "PocketPC", "Smartphone" or another name
    int window_scale = 2;         // --scale N: whole-number window scale on a desktop
    bool window_scale_asked = false;  // ... given on the command line
    bool headless = false;        // --headless: no window, nothing shown
    std::string script_path;      // --script FILE: input events by frame number
    bool fixed_step = false;      // --fixed-step: the clock advances one frame per frame
    int stop_after_frames = 0;    // --frames N: the orderly end after N presented frames
    std::string record_audio;     // --record-audio FILE: the mixer's output as a WAV file
    std::string capture_frames;   // --capture LIST: frame numbers to save as pictures
    std::string capture_pattern;  // --capture-to PATTERN: host path with %d for the frame
    bool draw_every_frame = false;  // --draw-every-frame: rasterise a frame that repeats the last one anew
};
extern PlatOptions plat_options;

// Reads the platform's own options from argv and leaves the rest, in order, in
// `rest`. Answers an error text, empty when all options were understood.
std::string plat_parse_options(int argc, char** argv, std::string& rest);
// The usage text of those options, from the same table: a synopsis and a line
// of help for each.
std::string plat_usage_text();

// The clock in milliseconds with its fractions; frozen while a test or the
// fixed-step mode drives it.
double plat_clock_now_ms();
bool plat_clock_is_manual();
// What the real clock read when the platform started (its origin differs
// from launch to launch).
double plat_clock_start_ms();
// Freezes the clock at the given time; it then moves only when advanced.
void plat_clock_freeze_at(double milliseconds);
// Moves a frozen clock on by the given time (a running clock keeps its own).
void plat_clock_advance(double milliseconds);

// Host path of a device path; empty when the path cannot be mapped. For
// messages and tests: the files themselves are reached through
// plat_device_fs.h, never by this path.
std::string plat_resolve_host_path(const PlatStr& device_path);
// Reads a whole host file of at most max_bytes bytes; false when it is missing,
// not a regular file, larger than the limit or fails to read. For files the
// user names on the command line, never for device paths.
bool plat_read_host_file(const std::string& host_path, std::vector<unsigned char>& out, size_t max_bytes);
// The same for the regular file a device path names below the root (the file
// system only; the resource archives are the caller's to consult first).
bool plat_read_device_file(const PlatStr& device_path, std::vector<unsigned char>& out, size_t max_bytes);
// The device root, created with its standard folders on first use.
const std::string& plat_device_root_path();
// Why the program cannot run on the device root: the root cannot be made,
// or its documents folder cannot be made or written into (naming the folder
// and the reason); empty when it can.
const std::string& plat_device_root_problem();
// One line for each other standard folder (the root's top, Temp, Media) that
// cannot be made or written into, saying what will not work without it.
const std::vector<std::string>& plat_device_root_warnings();
// The device path resolved like any other (current folder, "." and "..") as
// its segments below the root joined by "/" ("Media/title.png"); empty for
// the root itself.
std::string plat_device_key(const PlatStr& device_path);

// Looks the device path up in the resource archives that are set, the first
// archive before the second; true with the entry's unpacked bytes when found.
bool plat_archive_find(const PlatStr& device_path, std::vector<unsigned char>& bytes);

// The program that plat_run (or a test) handed over; all members null
// before that.
const PlatProgram& plat_program();
// The program's answer to a platform-information key; "" without one.
PlatStr plat_program_info(const PlatStr& key);

// Services register what must happen at the end, in the order of the
// shut-down: sockets first, then the sound device, the display and the window.
enum class PlatShutdownStage { sockets, devices };
void plat_register_shutdown(PlatShutdownStage stage, void (*release)());

// Closes every open file channel (at the process exit, if still open).
void plat_close_all_file_channels();

// Opens the sound device with its eight-channel mixer (after the display's
// SDL start-up); without a device the program runs silent and says so once
// (with --record-audio the mixer then runs on SDL's silent driver, so that
// the recording still gets its output).
void plat_sound_init();
// The program is held while its window is inactive (true where the hold
// begins, false where it ends): the sound device rests as soon as nothing
// plays, and opens again with the next sound.
void plat_sound_hold(bool held);
