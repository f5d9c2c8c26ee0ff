// The platform's test seams: what tests, benchmarks and fuzzing harnesses
// reach into to set the platform up, drive it and look at its state. The
// program never calls them, and no program folder (app/, synth/, library/,
// data/) includes this header; tests/layout fails on such an include.
#pragma once

#include "plat.h"
#include "plat_os.h"

// ---------------------------------------------------------------------------
// The end and the program
// ---------------------------------------------------------------------------

// Replaces the process exit of the end of the program (nullptr restores it).
// The handler must not return normally (throw, or exit itself).
void plat_test_set_exit_handler(void (*handler)(int status));
// Allows the program to end again, as after a fresh start.
void plat_test_reset_end();
// The program the platform calls from now on, as plat_run takes it (a record
// of null members: none); the platform keeps a copy.
void plat_test_set_program(const PlatProgram& program);

// ---------------------------------------------------------------------------
// Numbers and time
// ---------------------------------------------------------------------------

// The next count draws of plat_random_int answer these values, in order.
void plat_test_script_random(const int* draws, int count);
// On non-zero, plat_cpu_has_avx2 answers 0, so that the baseline vector
// routines run on a processor that has AVX2 too; 0 restores the answer.
void plat_test_baseline_vectors(int on);
// A clock that only moves when told: on non-zero freezes plat_timer_ms at
// its current value; plat_test_advance_clock moves it on.
void plat_test_manual_clock(int on);
void plat_test_advance_clock(double milliseconds);

// ---------------------------------------------------------------------------
// Files and the handheld's system services
// ---------------------------------------------------------------------------

// The host folder that holds the device's file system, created with its
// standard folders when missing.
void plat_test_set_device_root(const char* host_folder);
const char* plat_device_root();
// The host path of a device path (as the file operations resolve it).
PlatStr plat_host_path(const PlatStr& device_path);
// On true, paths are walked a segment at a time as on a kernel without
// openat2, even where it exists.
void plat_test_walk_without_openat2(bool on);
// The platform type os_system_parameters_info answers.
void plat_test_set_platform_type(const char* type);
// The host folder whose power supplies (one folder each, with "type" and
// "capacity" files) the battery charge is read from; nullptr: the host's own.
void plat_test_set_power_supply_folder(const char* host_folder);
// The local time os_local_time answers (nullptr: the real clock again).
void plat_test_set_local_time(const os_calendar_time* fixed);

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------

// Closes the sound device as the end of the program does (finishing its
// recording) and forgets every loaded sound; plat_sound_init (or the next
// load) opens it anew with the options then in force.
void plat_test_sound_shutdown();
// How long the sound device stays open with nothing heard before it rests,
// in milliseconds (0 or less: the standard three seconds).
void plat_test_sound_quiet_ms(int milliseconds);
// 1 while the sound device is open, 0 while it rests or there is none.
int plat_test_sound_device_open();

// ---------------------------------------------------------------------------
// The display
// ---------------------------------------------------------------------------

// The display, headless: opens it on SDL's dummy video driver with the
// software renderer when it is not open (or was opened differently), then
// brings display, drawing, fonts and input back to a fresh start as
// plat_global_init leaves them (without the sound device), the end of the
// program no longer under way. The window is as large as the back buffer
// unless the options ask for a --scale. `options` are
// platform options as on the command line, for example
// "--script /tmp/s.txt --fixed-step --frames 3 --capture 2 --capture-to /tmp/f-%d.png";
// the device folder and kind that the test set stay. Answers "" or the problem.
PlatStr plat_test_start_headless(const char* options);
// The pixel at x, y of the current target (back buffer or render target) as
// 0x00BBGGRR, and its alpha 0..255; -1 outside the target or without a display.
int plat_test_read_pixel(int x, int y);
int plat_test_read_alpha(int x, int y);
// Frames presented since the display started.
int plat_test_frames_presented();
// Frames presented since the display started whose pixels were kept from
// the frame before, because they drew exactly the same.
int plat_test_frames_reused();
// 1 while the display is open headless.
int plat_test_display_is_headless();
// Parses an input script as --script would; answers "" or "line N: problem".
PlatStr plat_test_parse_script(const char* text);

// ---------------------------------------------------------------------------
// Sockets
// ---------------------------------------------------------------------------

// Host names are looked up through this name server ("address" or
// "address:port", e.g. "127.0.0.1:5353") in place of the system's; nullptr
// brings the system's back.
void plat_test_set_name_server(const char* address);

// ---------------------------------------------------------------------------
// 3D objects
// ---------------------------------------------------------------------------

// The 3D objects as built. A vertex of a kept object with the strip it lies in
// (strips counted from 0, empty strips not kept).
struct PlatObjVertex {
    float x, y, z, u, v, colour;
    int strip;
};
// Vertices of the object the number holds, -1 when it holds none.
int plat_test_object_vertex_count(int object);
// Vertex index of the object (all fields 0 and strip -1 outside the object).
PlatObjVertex plat_test_object_vertex(int object, int index);
// Strips of the object, and the vertex count of one of them (0 outside).
int plat_test_object_strip_count(int object);
int plat_test_object_strip_size(int object, int strip);
// The object number being built, -1 when no build is open.
int plat_test_object_building();
// Forgets every object and any open build.
void plat_test_forget_objects();
