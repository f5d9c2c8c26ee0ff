// The platform interface: everything the program (app/, synth/, library/, data/)
// may use of the machine it runs on. The program includes this header and the C++
// standard library, nothing else; every service behind it lives in platform/.
// Three narrower headers stand beside it: plat_os.h, the handheld's system
// services that the program's glue in app/ calls; plat_sin_batch.h, the
// synthesiser's batch sines; plat_test.h, the seams of tests and benchmarks,
// which no program folder includes.
//
// Conventions: the program's numbers are 32-bit floats; arguments that the
// platform takes as integers are truncated by the caller. Colours are packed
// 0x00BBGGRR integers. Texts are PlatStr, arrays PlatArr.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

// A byte text of three words: buffer, capacity, length. An empty text points at
// one shared empty buffer (capacity 0) and owns nothing; copies are deep. The
// program reads `length` directly.
struct PlatStr {
    char* buf;
    int capacity;
    int length;

    PlatStr();
    PlatStr(const char* text);
    PlatStr(const char* bytes, int count);
    // A number in the platform's number-to-text form: up to 10 significant
    // digits, no decimal point when whole (0.3f gives 0.3000000119, 12 gives 12).
    explicit PlatStr(float number);
    explicit PlatStr(double number);  // narrowed to a 32-bit float first
    // An integer in decimal.
    explicit PlatStr(int integer);
    PlatStr(const PlatStr& other);
    PlatStr(PlatStr&& other) noexcept;
    ~PlatStr();

    PlatStr& operator=(const PlatStr& other);
    PlatStr& operator=(PlatStr&& other) noexcept;
    PlatStr& operator=(const char* text);
    PlatStr& assign(const PlatStr& other);
    PlatStr& append(const char* bytes, int count);
    PlatStr& operator+=(const PlatStr& other);
    PlatStr& operator+=(const char* text);

    // Exact, case-sensitive comparisons with a C text.
    bool equals_cstr(const char* text) const;
    bool differs_cstr(const char* text) const;
    // The C library's decimal conversion of the leading characters; 0 when the
    // text is no number. to_int takes an optional sign and the leading digits
    // and saturates at the 32-bit limits.
    float to_float() const;
    int to_int() const;
    // Position of the first occurrence of needle at or after start, -1 if none.
    int find(const char* needle, int start = 0) const;
    // Narrows a NUL-terminated UTF-16 text by keeping the low byte of each unit.
    PlatStr& assign_wide(const char16_t* wide);
    // ASCII letters to lower case, in place.
    PlatStr& lower_in_place();

    const char* c_str() const { return buf; }
    bool empty() const { return length == 0; }
};

PlatStr operator+(const PlatStr& a, const PlatStr& b);
PlatStr operator+(const PlatStr& a, const char* b);
PlatStr operator+(const char* a, const PlatStr& b);
bool operator==(const PlatStr& a, const PlatStr& b);
bool operator!=(const PlatStr& a, const PlatStr& b);

// ASCII case mapping into a new text.
PlatStr plat_upper_case(const PlatStr& text);
PlatStr plat_lower_case(const PlatStr& text);
// The characters from start (counted from 0), at most count of them; a negative
// count means to the end. A start outside the text or a count of 0 gives "".
PlatStr plat_substring(const PlatStr& text, int start, int count);
// Replaces find by replacement from left to right. After a replacement whose
// length differs from find's, the search goes on at match position +
// replacement length - find length + 1, so ",," -> ",0," fills a run of commas.
PlatStr plat_replace_all(const PlatStr& text, const PlatStr& find, const PlatStr& replacement);
// printf's fixed-point conversion with the given field width and decimals.
PlatStr plat_format_fixed(int width, int decimals, float value);
// Code 0..255 of the first character, 0 for the empty text.
int plat_char_code(const PlatStr& text);
// The one-character text of the code's low byte.
PlatStr plat_char_text(int code);
// Two hexadecimal digits per byte, high digit first, upper or lower case.
PlatStr plat_bytes_to_hex(const unsigned char* bytes, int count, int upper);
// The value of an environment variable, "" when unset.
PlatStr plat_get_env(const PlatStr& name);
// Writes the text unchanged to standard output (no line end added).
void plat_print_stdout(const PlatStr& text);

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

// The step in which an array's storage grows, as a property of its element type.
// Arrays of numbers and texts grow in blocks of 8, arrays of records in blocks
// of 64 unless the record type says otherwise.
template <class T>
struct plat_capacity_block {
    static constexpr int value = 64;
};
template <> struct plat_capacity_block<float> { static constexpr int value = 8; };
template <> struct plat_capacity_block<int> { static constexpr int value = 8; };
template <> struct plat_capacity_block<PlatStr> { static constexpr int value = 8; };

void plat_set_error(int code);
void plat_end_program();
void plat_report_bounds(int size0, int size1, int i, int j);

// An array of up to four dimensions; the first index varies fastest. An empty
// array has no storage and all sizes 0.
template <class T>
struct PlatArr {
    T* data = nullptr;
    int stride1 = 0, stride2 = 0, stride3 = 0;
    int size0 = 0, size1 = 0, size2 = 0, size3 = 0;
    int dims = 0;
    int capacity = 0;

    PlatArr() = default;
    PlatArr(const PlatArr& other) { copy_from(other); }
    PlatArr& operator=(const PlatArr& other) {
        if (this != &other) {
            release();
            copy_from(other);
        }
        return *this;
    }
    ~PlatArr() { release(); }

    // Sizes the array; every element within the new sizes is a default element.
    // The storage is replaced only when the element count exceeds the capacity
    // or s0 is below 1; the new capacity is the next multiple of the block above
    // the count. Storage that cannot be had is error 7 and the end.
    void dim(int s0, int s1 = 0, int s2 = 0, int s3 = 0) {
        const int n0 = s0 >= 1 ? s0 : 0;
        const long long count = static_cast<long long>(n0) * (s1 > 1 ? s1 : 1) *
                                (s2 > 1 ? s2 : 1) * (s3 > 1 ? s3 : 1);
        if (s0 < 1 || count > capacity) {
            release();
            if (count > 0) {
                const long long block = plat_capacity_block<T>::value;
                const long long cap = (count / block) * block + block;
                T* fresh = cap <= kMaxElements ? new (std::nothrow) T[static_cast<size_t>(cap)]() : nullptr;
                if (fresh == nullptr) {
                    plat_set_error(7);
                    plat_end_program();
                    return;
                }
                data = fresh;
                capacity = static_cast<int>(cap);
            }
        } else {
            for (long long r = 0; r < count; ++r) data[r] = T();
        }
        size0 = n0;
        size1 = s1;
        size2 = s2;
        size3 = s3;
        stride1 = n0;
        stride2 = s1 * n0;
        stride3 = s2 * s1 * n0;
        dims = s3 != 0 ? 4 : s2 != 0 ? 3 : s1 != 0 ? 2 : n0 != 0 ? 1 : 0;
    }

    // Sizes the array keeping the elements of the first two dimensions that lie
    // in both the old and the new sizes; always takes fresh storage.
    void redim(int s0, int s1 = 0, int s2 = 0, int s3 = 0) {
        if (s0 < 1) {
            stride1 = stride2 = stride3 = 0;
            size0 = size1 = size2 = size3 = 0;
            dims = 0;
            return;
        }
        PlatArr fresh;
        fresh.dim(s0, s1, s2, s3);
        if (fresh.data == nullptr) return;
        if (dims >= 1) {
            const int rows = s0 < size0 ? s0 : size0;
            const int columns = s1 < size1 ? s1 : size1;
            for (int r = 0; r < rows; ++r) {
                if (columns == 0) {
                    fresh.at(r, 0) = at(r, 0);
                } else {
                    for (int c = 0; c < columns; ++c) fresh.at(r, c) = at(r, c);
                }
            }
        }
        swap(fresh);
    }

    // Size of dimension d (0..3), 0 for any other d.
    int size_of_dim(int d) const {
        switch (d) {
            case 0: return size0;
            case 1: return size1;
            case 2: return size2;
            case 3: return size3;
            default: return 0;
        }
    }

    // Element (i, j). A negative i counts from the end once. An access outside
    // the sizes, or to an array without storage, writes the bounds report, sets
    // error 9 and ends the program; when the end is already under way it gives
    // a spare default element instead of touching memory outside the array.
    T& at(int i, int j = 0) {
        if (i < 0) i += size0;
        if (data != nullptr && i >= 0 && i < size0 && j >= 0 && (size1 == 0 ? j == 0 : j < size1)) {
            return data[i + j * stride1];
        }
        report_bounds_error(i, j, 0, 0);
        plat_set_error(9);
        plat_end_program();
        static T spare;
        spare = T();
        return spare;
    }
    T& operator[](int i) { return at(i, 0); }

    // Appends "bounds: " and "access: " lines to the error log (k and l are not shown).
    void report_bounds_error(int i, int j, int, int) const { plat_report_bounds(size0, size1, i, j); }

  private:
    static constexpr long long kMaxElements = 0x7fffffffLL / (sizeof(T) > 0 ? sizeof(T) : 1);

    void release() {
        delete[] data;
        data = nullptr;
        capacity = 0;
    }
    void copy_from(const PlatArr& other) {
        stride1 = other.stride1; stride2 = other.stride2; stride3 = other.stride3;
        size0 = other.size0; size1 = other.size1; size2 = other.size2; size3 = other.size3;
        dims = other.dims;
        capacity = 0;
        data = nullptr;
        if (other.data != nullptr && other.capacity > 0) {
            data = new T[static_cast<size_t>(other.capacity)]();
            capacity = other.capacity;
            for (int r = 0; r < capacity; ++r) data[r] = other.data[r];
        }
    }
    void swap(PlatArr& other) {
        PlatArr* a = this;
        PlatArr* b = &other;
        T* d = a->data; a->data = b->data; b->data = d;
        int t;
        t = a->stride1; a->stride1 = b->stride1; b->stride1 = t;
        t = a->stride2; a->stride2 = b->stride2; b->stride2 = t;
        t = a->stride3; a->stride3 = b->stride3; b->stride3 = t;
        t = a->size0; a->size0 = b->size0; b->size0 = t;
        t = a->size1; a->size1 = b->size1; b->size1 = t;
        t = a->size2; a->size2 = b->size2; b->size2 = t;
        t = a->size3; a->size3 = b->size3; b->size3 = t;
        t = a->dims; a->dims = b->dims; b->dims = t;
        t = a->capacity; a->capacity = b->capacity; b->capacity = t;
    }
};

// Empties pieces and appends the pieces of text between any of the delimiter
// characters (each character separates on its own); with skip_empty non-zero
// empty pieces are dropped. Answers the number of pieces.
int plat_split_text(const PlatStr& text, PlatArr<PlatStr>& pieces, const PlatStr& delimiters, int skip_empty);

// ---------------------------------------------------------------------------
// Numbers and time
// ---------------------------------------------------------------------------

// A uniform random integer 0..n inclusive (0 when n is 0 or less).
int plat_random_int(int n);
void plat_seed_random(int seed);
// Trigonometry in degrees.
// The sine is taken in double precision and rounded once to a float. The
// angle is folded into -90..90 degrees exactly: whole turns are removed with
// the nearest whole number of turns (rounded by adding and taking away 1.5 *
// 2^52, which keeps the fold free of branches), and the half-turn symmetry
// maps the rest. The odd Taylor series to x^13 is then accurate to about
// 7e-10 there, far below a float's resolution. This costs a few nanoseconds
// where std::sin costs ten; the synthesiser's sine wave calls it eight times a
// sample, so it is defined here where the compiler can inline it.
inline float plat_sin_deg(float degrees) {
    const double a = static_cast<double>(degrees);
    if (!(std::fabs(a) < 1.0e15)) return static_cast<float>(std::sin(a * (3.14159265358979323846 / 180.0)));
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
    const double turns = (a * (1.0 / 360.0) + kRound) - kRound;
    double r = a - 360.0 * turns;  // about -180..180
    const double mirrored = std::copysign(180.0, r) - r;
    r = std::fabs(r) > 90.0 ? mirrored : r;
    const double x = r * (3.14159265358979323846 / 180.0);
    const double x2 = x * x;
    double p = 1.0 / 6227020800.0;        //  1/13!
    p = p * x2 - 1.0 / 39916800.0;        // -1/11!
    p = p * x2 + 1.0 / 362880.0;          //  1/9!
    p = p * x2 - 1.0 / 5040.0;            // -1/7!
    p = p * x2 + 1.0 / 120.0;             //  1/5!
    p = p * x2 - 1.0 / 6.0;               // -1/3!
    return static_cast<float>(x + x * x2 * p);
}
float plat_acos_deg(float x);
float plat_atan2_deg(float y, float x);
// Power, computed in double precision and narrowed.
float plat_pow(float base, float exponent);
// Remainder of the truncating division a / b with the sign of a; 0 when b is 0.
int plat_int_mod(int a, int b);
float plat_abs_float(float x);
int plat_min_int(int a, int b);
int plat_max_int(int a, int b);
// Minimum and maximum of numbers; a NaN argument yields the other argument.
float plat_min_float(float a, float b);
float plat_max_float(float a, float b);
float plat_min_float_int(float a, int b);
// Truncation towards zero; NaN gives 0 and values beyond the 32-bit range the
// nearest limit. Inline: the synthesiser truncates every sample it writes.
inline int plat_trunc(float x) {
    if (x != x) return 0;
    if (x >= 2147483648.0f) return 2147483647;
    if (x <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(x);
}
// Milliseconds as a whole number, counted from an origin that differs from
// launch to launch (as the handheld's count from the system's start does):
// below 2^22 when the platform starts, then moving with the real time (with
// --fixed-step from 0, one frame interval per frame).
float plat_timer_ms();

// ---------------------------------------------------------------------------
// Error state and the end of the program
// ---------------------------------------------------------------------------

extern int plat_current_line;
extern int plat_error_line;
extern int plat_error_code;

// Sets the last-error code; the error line takes the current line.
// (declared above for PlatArr) void plat_set_error(int code);
// "%.4d %s" with 0 "success", 3 "no such file", 7 "out of memory",
// 9 "out of bounds", 20 "out of data", any other code "unknown error".
PlatStr plat_error_text();
// Appends the text as one line to the platform's error log, "\Temp\ErrorLog.txt".
void plat_log_line(const PlatStr& text);
// Sets the error code to 0 and calls plat_end_program.
void plat_end();
// Ends the program once: trace line, APP_ON_QUIT by name, sockets, file
// channels (the program's shut-down glue), devices, then exit status 0.
// Returns at once when ending is already under way.
// (declared above for PlatArr) void plat_end_program();
// 1 once the end is under way.
int plat_ending();

// A routine that the platform can call by name, and the table of them.
typedef float (*plat_routine)();
struct plat_call_entry {
    plat_routine routine;
    const char* name;
};
// Calls the first entry of the program's call table whose name matches exactly;
// a missing name is logged, except "APP_ON_QUIT" and "APP_WIN32_MSG". Answers
// 1 when a routine was called.
int plat_call_by_name(const char* name);

// Writes the "bounds: " and "access: " lines of a failed array access.
// (declared above for PlatArr) void plat_report_bounds(int size0, int size1, int i, int j);

// ---------------------------------------------------------------------------
// The program and its start
// ---------------------------------------------------------------------------
// The platform knows nothing of the program but what the program hands it
// here, so the platform links into any executable with or without app/.

// What the platform needs of the program, handed over as one record at start.
// A member left null stands for nothing: no answers (the platform then takes
// the device for one with a close box), no routines by name, no glue.
struct PlatProgram {
    // The program's entry: instance handle, previous instance handle, the
    // command line (UTF-16, without the platform's own options), show command.
    int (*entry)(void* instance, void* previous_instance, const char16_t* command_line, int show_command);
    // The answer to a platform-information key; the platform asks "DEVICE".
    PlatStr (*platform_info)(PlatStr key);
    // The routines plat_call_by_name finds, ended by an entry without a routine.
    const plat_call_entry* call_table;
    // Closes the file channels' system handles during the shut-down.
    float (*shutdown_file_glue)();
};
// The process: takes the program, reads the platform's options (--help prints
// the usage), makes the device folders and takes the device root's lock, then
// calls the entry with the rest of the command line. Answers the exit status:
// the entry's result, 2 for options it does not understand, 1 when the device
// folders cannot be used or another board holds them.
int plat_run(int argc, char** argv, const PlatProgram& program);

// ---------------------------------------------------------------------------
// Start-up settings and the frame
// ---------------------------------------------------------------------------

// Filled by the program before plat_global_init reads them.
struct PlatSettings {
    int screen_width;
    int screen_height;
    int frame_rate;
    PlatStr app_name;
};
extern PlatSettings plat_settings;
// The process command line as 8-bit text.
extern PlatStr plat_command_line;

// Opens the window and display at the size and frame rate of plat_settings and
// sets up the default font, the random generator and the sound device. The
// window shows the screen scaled by a whole factor (--scale, 2 by default);
// without a desktop display, or with --headless, everything is drawn as usual
// and nothing shown (the unseen window is then as large as the back buffer).
// When no display at all can be had it says so on standard error and the
// process exits with a non-zero status.
void plat_global_init(void* instance, int show_command, const char* app_name);
// Presents the back buffer and clears it with the clear colour, dispatches
// window messages and paces to the frame rate (frames are never skipped).
// While the window is inactive it holds, polling every 100 ms. With the escape
// exit on, Esc or a tap on the close box (top right corner; none on a
// "SMARTPHONE" device) ends the program, as does a close request of the window
// manager at any time.
void plat_show_frame();
void plat_set_escape_quits(int on);
void plat_screen_size(float& width, float& height);
// A request for another display size, which changes nothing: the display
// keeps the size of the start-up settings.
void plat_set_screen_size(int width, int height, int unused);
// Sets the colour the back buffer is cleared with and fills the current target
// (the back buffer or a render target) with it at once.
void plat_set_clear_colour(int colour);
// A display switch without effect on this platform.
void plat_display_switch_noop(int on);
// A desktop-platform option without effect on this platform.
void plat_desktop_option(float value);
// Milliseconds between the last two presented frames, 1 when not positive.
float plat_last_frame_ms();

// ---------------------------------------------------------------------------
// Drawing (on the back buffer or the current render target)
// ---------------------------------------------------------------------------

// 0 (also -0) opaque; negative: normal blending, positive: additive blending,
// both with the strength |a| x 255 truncated (at least 1; |a| above 1 counts
// as 1). Applies to fills, lines, sprites, text and polygons; opaque sprites
// still keep their own transparent pixels.
void plat_set_alpha(float a);
// A negative width or height extends the rectangle left or up.
void plat_fill_rect(int x, int y, int width, int height, int colour);
void plat_draw_line(int x1, int y1, int x2, int y2, int colour);
void plat_draw_sprite(int sprite, int x, int y);
// A negative width or height mirrors the sprite into the area left or above.
void plat_draw_sprite_stretched(int sprite, int x, int y, int width, int height);
// Turned (degrees, counter-clockwise on the screen for a positive angle) about
// the centre that the unturned sprite would have; rotozoom also scales by zoom
// about that centre (a negative zoom adds a half turn, 0 draws nothing).
void plat_draw_sprite_rotated(int sprite, int x, int y, float angle);
void plat_draw_sprite_rotozoom(int sprite, int x, int y, float angle, float zoom);
// Frame number frame of a sprite cut into frames row by row (plat_load_anim);
// a sprite not cut is frame 0 alone.
void plat_draw_anim_frame(int sprite, int frame, int x, int y);
// Polygon batches: mode 0 fan, 1 triangles, 2 strip, other modes draw nothing;
// sprite -1 (or an empty sprite) untextured; texture coordinates in sprite
// pixels; colour 0xFFFFFF leaves a texture untinted. A batch begun while
// another is open draws the open one first.
void plat_poly_begin(int sprite, int mode);
void plat_poly_vertex(float x, float y, float u, float v, int colour);
void plat_poly_end();
// The transparent colour of images made into sprites and fonts afterwards,
// stored unchanged; a value outside 0..0xFFFFFF (such as -1) is none.
void plat_set_transparent_colour(int colour);
// The largest width and height of a sprite, an image or a render target, in
// pixels.
constexpr int plat_max_sprite_side = 8192;
// The most pixels of a sprite or an image: 4096 x 4096, a handheld's largest
// texture and 200 times the screen. Image files, fonts, animation strips and
// archive entries declaring more are refused from their headers, before
// anything is allocated for their pixels. While a picture loads, at most two
// full-size copies of its pixels exist: the decoded picture and the texture.
constexpr int plat_max_sprite_pixels = 4096 * 4096;
// A JPEG of more scans is refused before any is decoded: each scan of a
// progressive file is worked over the whole picture, and real encoders write
// about ten.
constexpr int plat_max_jpeg_scans = 100;
// Makes the sprite from width x height pixels 0xAABBGGRR (the first width x
// height elements, row by row); pixels of the transparent colour become
// transparent. Answers 1, or 0 when it made nothing (sprite outside 0..4095,
// a size outside 1..plat_max_sprite_side or above plat_max_sprite_pixels
// pixels, too few elements, no display).
int plat_sprite_from_pixels(PlatArr<int>& pixels, int sprite, int width, int height);
// First sprite number (0..4095) whose slot is empty; -1 when none is free.
int plat_free_sprite_slot();
// The sprite's size in pixels, 0 for an empty sprite number.
void plat_sprite_size(int sprite, float& width, float& height);
// PNG, JPEG or BMP (told apart by their contents) into a sprite, applying the
// transparent colour. A missing or unreadable file sets error 3 and leaves the
// sprite as it was; the answer is 1 when a sprite was made.
int plat_load_sprite(const PlatStr& file, int sprite);
// The same load: this platform keeps every sprite one way.
int plat_load_sprite_flagged(const PlatStr& file, int sprite);
// An image cut into frames of frame_width x frame_height, row by row (a size of
// 0 or less: the whole image is one frame).
int plat_load_anim(const PlatStr& file, int sprite, int frame_width, int frame_height);
// Render target 0..31 of the given size drawing into a fresh transparent
// picture that the sprite number shows from then on.
void plat_create_render_target(int target, int sprite, int width, int height);
// Later drawing goes to the target; -1 is the screen. A number without a
// target leaves drawing where it is.
void plat_use_render_target(int target);
// Writes the back buffer as an opaque picture, JPEG for a name ending in .jpg
// or .jpeg, BMP for .bmp, else PNG; relative to the current folder. A failure
// leaves error 3 and nothing else. Answers 1 on success.
int plat_save_screenshot(const PlatStr& name);

// ---------------------------------------------------------------------------
// Text and fonts
// ---------------------------------------------------------------------------

// Font slot 0..31 becomes current; any other value sets error 7. Slot 0 holds
// the default font (DejaVu Sans Mono, white, codes 128..255 as Windows-1252
// shows them); an empty slot draws nothing and has cells of 0 x 0.
void plat_set_font(int font);
// The current font's cell width and height.
void plat_font_size(float& width, float& height);
// Draws the text at x, y in fixed cells, or with per-character widths when
// kerning is not 0: each character as wide as its ink plus one pixel, a blank
// one half a cell.
void plat_print_text(const PlatStr& text, int x, int y, int kerning);
// The width plat_print_text gives the text, in pixels.
int plat_text_width(const PlatStr& text, int kerning);
// A font image of 16 x 16 character cells, codes 0..255, into a font slot,
// with the transparent colour applied. Error 3 when the file cannot be read,
// error 7 for a slot outside 0..31; answers 1 when loaded.
int plat_load_font(const PlatStr& file, int font);

// ---------------------------------------------------------------------------
// Pointer and keys
// ---------------------------------------------------------------------------

// The selected pointer's position in back-buffer pixels and its two buttons
// (0 or 1); dispatches window messages. Pointer 0 is the mouse (left button 1,
// right button 2) or the first finger; any other pointer answers 0 for all.
void plat_pointer_state(float& x, float& y, float& button1, float& button2);
// Makes pointer index the one later pointer queries answer for.
void plat_select_pointer(int index);
// The movement in whole back-buffer pixels gathered since this axis was last
// read (index 0 x, 1 y; any other index 0): reading starts the axis afresh, so
// one read per frame gives that frame's movement. Dispatches window messages.
int plat_pointer_axis(int index);
// 1 while the key is held, in PC scan codes (1 Esc, 28 Enter, 57 space,
// 200 up, 203 left, 205 right, 208 down, 29/157 controls, 42/54 shifts,
// 59..68 F1..F10, ...), as of the last dispatch of window messages.
int plat_key_down(int scan_code);
// Right minus left cursor key, down minus up: -1, 0 or 1.
int plat_key_axis_x();
int plat_key_axis_y();
// Waits until both pointer buttons and Enter are up, then until one goes down.
// Headless, the input script's next events are taken at once; when the script
// has none left the program ends in the orderly way.
void plat_wait_tap_or_enter();

// ---------------------------------------------------------------------------
// 3D objects
// ---------------------------------------------------------------------------
// An object is a list of vertices cut into triangle strips; this platform
// builds and keeps objects but draws none. Object numbers are 0..4095.

// Starts building the object number; a build left unfinished is dropped.
void plat_obj_begin(int object);
// Appends a vertex to the current strip of the object being built: position,
// texture coordinates in texture units (0..1 spans the texture) and a packed
// 0x00BBGGRR colour held as a number. Without a build it is ignored.
void plat_obj_vertex(float x, float y, float z, float u, float v, float colour);
// Closes the current strip, so that the next vertex starts a new one; a strip
// without vertices is not kept.
void plat_obj_new_strip();
// Finishes the build: with more than two vertices the object replaces what its
// number held; with fewer the build is dropped and the number stays as it was.
void plat_obj_end();
// A Wavefront OBJ file into the object number, each face fanned into white triangles of a strip each;
// a file missing, unreadable or without a valid face sets error 3 and leaves the number. 1 when loaded.
int plat_load_object(const PlatStr& file_name, float number);

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------

// Lowest sound number among the first 4096 that holds no sound; -1 when none.
int plat_free_sound_slot();
// A RIFF/WAVE file into the sound number, replacing what it held (safe while a
// channel plays the old sound); a missing or unreadable file leaves the number
// unchanged. The buffer count is accepted and not used. Answers 1 when loaded.
// A file whose sample chunk declares more than the file holds (one cut short,
// or streamed with lengths of 0xFFFFFFFF) loads the whole frames it holds; a
// file whose other chunks lie outside it is unreadable. So is a file of a rate
// outside plat_min_sound_rate..plat_max_sound_rate, and one of more than
// plat_max_sound_samples samples (all channels counted) before or after its
// conversion to the mixer's 44100 Hz.
int plat_load_sound(const PlatStr& path, int sound, int buffer_count);
// The rates real sound files use.
constexpr int plat_min_sound_rate = 1000;
constexpr int plat_max_sound_rate = 384000;
// 16 times the longest sound the program makes (300,032 samples): about 109 s
// of mono at 44100 Hz. Converting a sound of this many samples costs the mixer
// some tens of megabytes.
constexpr long long plat_max_sound_samples = 16LL * 300032;
// Starts the sound on the first free of eight channels, numbered 2..9; 65535
// when none is free or the number is empty. Volume 0..1; pan has no effect.
int plat_play_sound(int sound, float pan, float volume);
// 1 while the channel plays, else 0; 0 for any number outside 2..9.
int plat_sound_playing(int channel);

// ---------------------------------------------------------------------------
// Files and folders
// ---------------------------------------------------------------------------
// Device paths: "/" and "\" both separate; a path beginning with one of them
// starts at the device's root, any other lies under the current folder; "."
// and ".." are resolved and never lead above the root. A path holding a NUL
// byte names no file: it fails everywhere as a missing file does.

// The current folder as a device path ("\" at start).
PlatStr plat_current_dir();
// A path beginning with neither slash nor backslash is appended to the current
// folder after a backslash; any other replaces it. The folder is not checked;
// a path holding a NUL byte leaves the current folder as it was (error 3).
void plat_set_current_dir(const PlatStr& path);
// 1 for an existing file that is not a folder, else 0.
int plat_file_exists(const PlatStr& path);
// Deletes a file; 1 when one was deleted.
int plat_delete_file(const PlatStr& path);

// Resource archives: files packed into one archive file, consulted before the
// file system when a file channel opens a file for reading and when images,
// fonts and sounds are loaded. Entries are named by their device path below
// the root ("Media/title.png"); a name is looked up after it has been resolved
// like any device path (current folder, "." and ".."), in the first archive,
// then the second, then on the file system. plat_file_exists looks at the file
// system only. An empty text sets no archive; an archive that is missing or
// damaged holds nothing, and a damaged entry is not found. The format is
// described in plat_archives.cpp.
void plat_set_resource_archives(const PlatStr& first, const PlatStr& second);

// Eight numbered file channels 0..7.
// A channel that is not open, -1 when all eight are.
int plat_free_file_channel();
// Mode above 0 read, 0 write (an existing file is replaced), below 0 append.
// Answers 1, or 0 with error 3; a channel outside 0..7 is error 7.
int plat_open_file(int channel, const PlatStr& name, int mode);
void plat_close_file(int channel);
// Writes: the text's bytes without terminator; the low 8, 16 or 32 bits,
// little-endian. A failed write sets error 3 and ends the program.
void plat_write_text(int channel, const PlatStr& text);
void plat_write_8(int channel, int value);
void plat_write_16(int channel, int value);
void plat_write_16_alt(int channel, int value);
void plat_write_32(int channel, int value);
// A block of count bytes as they are, in one call (nothing for a count of 0
// or less, though the channel must still be open for writing).
void plat_write_bytes(int channel, const unsigned char* bytes, int count);
// Reads, little-endian. A failed read sets error 3 and ends the program.
int plat_read_u8(int channel);
int plat_read_32(int channel);
float plat_read_float(int channel);
// The channel's open system handle (nullptr when closed), and clearing the
// channel's state without touching the handle; the shut-down glue closes the
// handle itself with os_close_handle.
void* plat_file_channel_handle(int channel);
void plat_clear_file_channel(int channel);

// ---------------------------------------------------------------------------
// Sockets
// ---------------------------------------------------------------------------
// TCP client connections, numbered 1..32 (0 and -1 are never a connection).
// Connections are non-blocking; every wait is bounded. Open connections are
// closed when the socket layer is stopped for the last time and at the end of
// the program.

// Starts the socket layer; starts and stops are counted. Answers 1.
int plat_net_init();
// Stops the socket layer once; the last stop closes every open connection.
// Answers 1, or 0 when the layer was not started.
int plat_net_shutdown();
// Connects to host (a name or a numeric address) and port; looking the name
// up and connecting take at most timeout_ms milliseconds together. A numeric
// address is used as it is, without asking a resolver. Answers the connection
// number, or -1 when the layer is not started, the host cannot be resolved,
// the peer refuses or the time runs out.
int plat_tcp_connect(const PlatStr& host, int port, int timeout_ms);
// Sends all of the text's bytes, waiting at most 5000 ms for room to send.
// Answers the bytes sent (the text's length), or -1 when not all could be
// sent (no such connection, the peer closed or reset it, time ran out).
int plat_tcp_send(int socket, const PlatStr& data);
// Takes what has arrived, at most max_bytes bytes, into data without waiting.
// Answers the count; 0 with data empty when the peer closed or reset the
// connection; -2 with data empty while nothing has arrived; -1 with data empty
// on any other error (no such connection, max_bytes below 1).
int plat_tcp_receive(int socket, PlatStr& data, int max_bytes);
// Closes the connection. Answers 1, or 0 when it was no open connection.
int plat_tcp_close(int socket);

// ---------------------------------------------------------------------------
// Data pool
// ---------------------------------------------------------------------------

// One item: a number, or a text (value 0) when text is not null.
struct data_item {
    float value;
    const char* text;
};
// A block of the pool: its first item, the readable item count, the position
// of the next read.
struct data_block {
    const data_item* first_item;
    int item_count;
    int read_position;
};

// Makes the block current and sets its read position to 0.
void plat_data_restore(data_block& block);
// The next item of the current block: as text (a number as its text), as a
// number (a text parsed), as an integer (a number truncated, a text parsed).
// With no current block or at its count: error 20 and the end of the program.
PlatStr plat_data_read_text();
float plat_data_read_float();
int plat_data_read_int();
