// Texts: the PlatStr type and the text operations.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat.h"

namespace {

// Stores texts as counted bytes with a closing zero byte, and builds conversions, searches and
// edits on that storage. Capacity 0 marks a text that borrows this one shared byte, which holds a
// zero and is never freed; a positive capacity means an owned malloc block. Growth goes through
// reserve, with set_bytes replacing contents and append extending them. The length excludes the
// terminator and counts embedded zero bytes, so code that hands buf to a C function sees the text
// only up to its first zero.
char shared_empty[1] = {'\0'};

// Grows a text's buffer to hold at least `needed` bytes plus the terminator.
void reserve(PlatStr& s, int needed) {
    // The strict comparison leaves a byte for the terminator: a capacity of 16 holds at most 15
    // characters. Needing 40 doubles 16 to 32 and then to 64.
    if (needed < s.capacity) return;
    int cap = s.capacity > 0 ? s.capacity : 16;
    while (cap <= needed) cap = cap > INT_MAX / 2 ? INT_MAX : cap * 2;
    char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(cap)));
    if (fresh == nullptr) {
        plat_set_error(7);
        plat_end_program();
        std::abort();  // the end returned: nothing sensible can be built
    }
    // The extra byte carries the terminator over, so the text is valid even before the caller adds
    // anything. The old block may be freed only after this copy.
    std::memcpy(fresh, s.buf, static_cast<size_t>(s.length) + 1);
    if (s.capacity > 0) std::free(s.buf);
    s.buf = fresh;
    s.capacity = cap;
}

void set_bytes(PlatStr& s, const char* bytes, int count) {
    if (count <= 0) {
        s.length = 0;
        s.buf[0] = '\0';
        return;
    }
    // Emptied before growing, so that reserve copies one terminator instead of contents about to
    // be replaced.
    s.length = 0;
    s.buf[0] = '\0';
    reserve(s, count);
    std::memmove(s.buf, bytes, static_cast<size_t>(count));
    s.length = count;
    s.buf[count] = '\0';
}

// The format must keep its output below 64 characters, because snprintf returns the untruncated
// length and that many bytes are copied. A formatting error gives an empty text.
void set_from_printf_double(PlatStr& s, const char* format, double value) {
    char small[64];
    int n = std::snprintf(small, sizeof small, format, value);
    set_bytes(s, small, n < 0 ? 0 : n);
}

}  // namespace

PlatStr::PlatStr() : buf(shared_empty), capacity(0), length(0) {}

PlatStr::PlatStr(const char* text) : PlatStr() {
    if (text != nullptr) set_bytes(*this, text, static_cast<int>(std::strlen(text)));
}

PlatStr::PlatStr(const char* bytes, int count) : PlatStr() {
    if (bytes != nullptr) set_bytes(*this, bytes, count);
}

PlatStr::PlatStr(float number) : PlatStr() {
    set_from_printf_double(*this, "%.10g", static_cast<double>(number));
}

// Narrows to float first, so a double prints with float precision: 0.1 becomes "0.1000000015".
PlatStr::PlatStr(double number) : PlatStr(static_cast<float>(number)) {}

PlatStr::PlatStr(int integer) : PlatStr() {
    char small[16];
    int n = std::snprintf(small, sizeof small, "%d", integer);
    set_bytes(*this, small, n);
}

PlatStr::PlatStr(const PlatStr& other) : PlatStr() { set_bytes(*this, other.buf, other.length); }

// Takes over the block and leaves the source as a valid empty text, so that only one destructor
// frees it.
PlatStr::PlatStr(PlatStr&& other) noexcept : buf(other.buf), capacity(other.capacity), length(other.length) {
    other.buf = shared_empty;
    other.capacity = 0;
    other.length = 0;
}

PlatStr::~PlatStr() {
    if (capacity > 0) std::free(buf);
}

PlatStr& PlatStr::operator=(const PlatStr& other) { return assign(other); }

PlatStr& PlatStr::operator=(PlatStr&& other) noexcept {
    // Without this test, moving a text onto itself would free its block and leave it empty.
    if (this != &other) {
        if (capacity > 0) std::free(buf);
        buf = other.buf;
        capacity = other.capacity;
        length = other.length;
        other.buf = shared_empty;
        other.capacity = 0;
        other.length = 0;
    }
    return *this;
}

PlatStr& PlatStr::operator=(const char* text) {
    if (text == nullptr) {
        set_bytes(*this, "", 0);
    } else {
        set_bytes(*this, text, static_cast<int>(std::strlen(text)));
    }
    return *this;
}

PlatStr& PlatStr::assign(const PlatStr& other) {
    // set_bytes empties its target before copying, so assigning a text to itself has to be
    // skipped.
    if (this != &other) set_bytes(*this, other.buf, other.length);
    return *this;
}

PlatStr& PlatStr::append(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return *this;
    // Subtracting on the right avoids overflow in the test itself; the 1 reserves room for the
    // terminator. If plat_end_program returns, the text stays unchanged.
    if (count > INT_MAX - 1 - length) {
        plat_set_error(7);
        plat_end_program();
        return *this;
    }
    // The bytes may lie inside this text's own buffer.
    if (bytes >= buf && bytes < buf + length + 1) {
        // Growing would free the block the bytes lie in, as when a text is appended to itself. The
        // copy lies outside this buffer, so the nested call goes straight to the append.
        std::string copy(bytes, static_cast<size_t>(count));
        return append(copy.data(), count);
    }
    reserve(*this, length + count);
    std::memcpy(buf + length, bytes, static_cast<size_t>(count));
    length += count;
    buf[length] = '\0';
    return *this;
}

PlatStr& PlatStr::operator+=(const PlatStr& other) { return append(other.buf, other.length); }

PlatStr& PlatStr::operator+=(const char* text) {
    return text == nullptr ? *this : append(text, static_cast<int>(std::strlen(text)));
}

// A null pointer counts as an empty text. Lengths must agree too, so a text with an embedded zero
// byte equals no C string.
bool PlatStr::equals_cstr(const char* text) const {
    if (text == nullptr) return length == 0;
    const size_t n = std::strlen(text);
    return n == static_cast<size_t>(length) && std::memcmp(buf, text, n) == 0;
}

bool PlatStr::differs_cstr(const char* text) const { return !equals_cstr(text); }

float PlatStr::to_float() const { return static_cast<float>(std::strtod(buf, nullptr)); }

// Parsing stops at the first character that is no digit, so "12abc" gives 12 and a text without a
// number gives 0. Values beyond int are clamped: "99999999999" gives INT_MAX.
int PlatStr::to_int() const {
    errno = 0;
    const long long v = std::strtoll(buf, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Answers a zero-based position, or -1 when nothing matches. A start equal to the length is
// allowed, so an empty needle is found there while a longer one is not.
int PlatStr::find(const char* needle, int start) const {
    if (needle == nullptr) return -1;
    if (start < 0) start = 0;
    if (start > length) return -1;
    const size_t n = std::strlen(needle);
    if (n == 0) return start;
    for (int i = start; i + static_cast<int>(n) <= length; ++i) {
        if (std::memcmp(buf + i, needle, n) == 0) return i;
    }
    return -1;
}

// Keeps just the low byte of each 16-bit unit, so 0x20AC becomes 0xAC; this is no character set
// conversion.
PlatStr& PlatStr::assign_wide(const char16_t* wide) {
    set_bytes(*this, "", 0);
    if (wide == nullptr) return *this;
    int n = 0;
    while (wide[n] != 0) ++n;
    reserve(*this, n);
    for (int i = 0; i < n; ++i) buf[i] = static_cast<char>(wide[i] & 0xFF);
    length = n;
    buf[n] = '\0';
    return *this;
}

// Changes ASCII letters alone; other bytes, including those above 127, stay as they are.
PlatStr& PlatStr::lower_in_place() {
    for (int i = 0; i < length; ++i) {
        if (buf[i] >= 'A' && buf[i] <= 'Z') buf[i] = static_cast<char>(buf[i] - 'A' + 'a');
    }
    return *this;
}

PlatStr operator+(const PlatStr& a, const PlatStr& b) {
    PlatStr r(a);
    r += b;
    return r;
}

PlatStr operator+(const PlatStr& a, const char* b) {
    PlatStr r(a);
    r += b;
    return r;
}

PlatStr operator+(const char* a, const PlatStr& b) {
    PlatStr r(a);
    r += b;
    return r;
}

bool operator==(const PlatStr& a, const PlatStr& b) {
    return a.length == b.length && std::memcmp(a.buf, b.buf, static_cast<size_t>(a.length)) == 0;
}

bool operator!=(const PlatStr& a, const PlatStr& b) { return !(a == b); }

PlatStr plat_upper_case(const PlatStr& text) {
    PlatStr r(text);
    for (int i = 0; i < r.length; ++i) {
        if (r.buf[i] >= 'a' && r.buf[i] <= 'z') r.buf[i] = static_cast<char>(r.buf[i] - 'a' + 'A');
    }
    return r;
}

PlatStr plat_lower_case(const PlatStr& text) {
    PlatStr r(text);
    r.lower_in_place();
    return r;
}

// Start is zero-based, and a negative count means everything to the end. Comparing count with the
// rest avoids overflow in start + count: "hello" from 3 with count 10 gives "lo".
PlatStr plat_substring(const PlatStr& text, int start, int count) {
    if (start < 0 || start >= text.length || count == 0) return PlatStr();
    const int rest = text.length - start;
    const int n = (count < 0 || count > rest) ? rest : count;
    return PlatStr(text.buf + start, n);
}

PlatStr plat_replace_all(const PlatStr& text, const PlatStr& find, const PlatStr& replacement) {
    if (find.length == 0) return text;
    std::string work(text.buf, static_cast<size_t>(text.length));
    const std::string needle(find.buf, static_cast<size_t>(find.length));
    const std::string with(replacement.buf, static_cast<size_t>(replacement.length));
    size_t from = 0;
    for (;;) {
        const size_t at = work.find(needle, from);
        if (at == std::string::npos) break;
        work.replace(at, needle.size(), with);
        if (with.size() == needle.size()) {
            // With equal lengths the replacement is not searched again: "ab" to "ba" turns "aab"
            // into "aba", although a new "ab" now stands at the front.
            from = at + with.size();
        } else {
            // Resume just after the start of where a trailing copy of the found
            // text would stand, so that a run of matches is handled whole.
            const long long next = static_cast<long long>(at) + static_cast<long long>(with.size()) -
                                   static_cast<long long>(needle.size()) + 1;
            // A shortening replacement can be matched again with its surroundings: "aa" to "a"
            // shrinks "aaaa" to "aaa", "aa" and finally "a". The position goes negative when a
            // match near the front shrinks by two or more, hence the clamp to 0.
            from = next < 0 ? 0 : static_cast<size_t>(next);
        }
        if (from > work.size()) break;
    }
    return PlatStr(work.data(), static_cast<int>(work.size()));
}

PlatStr plat_format_fixed(int width, int decimals, float value) {
    // Out-of-range widths and precisions would only make huge or undefined output.
    if (width > 4096) width = 4096;
    if (width < -4096) width = -4096;
    if (decimals < 0) decimals = 0;
    if (decimals > 100) decimals = 100;
    const double v = static_cast<double>(value);
    // This first call only measures. The buffer then gets one byte more for snprintf's terminator,
    // which the returned text's count leaves out.
    const int n = std::snprintf(nullptr, 0, "%*.*f", width, decimals, v);
    if (n <= 0) return PlatStr();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%*.*f", width, decimals, v);
    return PlatStr(out.data(), n);
}

int plat_char_code(const PlatStr& text) {
    // The cast keeps bytes above 127 positive, so 0xE9 gives 233. An empty text answers 0, just
    // like one that starts with a zero byte.
    return text.length == 0 ? 0 : static_cast<unsigned char>(text.buf[0]);
}

PlatStr plat_char_text(int code) {
    // Only the low eight bits count, so 321 gives "A"; code 0 gives a text of length 1 holding a
    // zero byte.
    const char c = static_cast<char>(code & 0xFF);
    return PlatStr(&c, 1);
}

PlatStr plat_bytes_to_hex(const unsigned char* bytes, int count, int upper) {
    static const char upper_digits[] = "0123456789ABCDEF";
    static const char lower_digits[] = "0123456789abcdef";
    const char* digits = upper ? upper_digits : lower_digits;
    if (bytes == nullptr || count <= 0) return PlatStr();
    std::string out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return PlatStr(out.data(), static_cast<int>(out.size()));
}

// An unset variable and one set to nothing both give an empty text.
PlatStr plat_get_env(const PlatStr& name) {
    const char* v = std::getenv(name.buf);
    return PlatStr(v == nullptr ? "" : v);
}

void plat_print_stdout(const PlatStr& text) {
    std::fwrite(text.buf, 1, static_cast<size_t>(text.length), stdout);
    std::fflush(stdout);
}

// Each byte of the delimiters separates on its own, and without delimiters the text stays whole.
// Splitting "a,,b" at "," gives three pieces, or two with skip_empty; an empty text gives one
// empty piece, or none.
int plat_split_text(const PlatStr& text, PlatArr<PlatStr>& pieces, const PlatStr& delimiters, int skip_empty) {
    auto is_delimiter = [&](char c) {
        return delimiters.length > 0 && std::memchr(delimiters.buf, c, static_cast<size_t>(delimiters.length)) != nullptr;
    };
    // Count first so that the array is sized once, however many pieces there are.
    int count = 0;
    int start = 0;
    for (int i = 0; i <= text.length; ++i) {
        if (i == text.length || is_delimiter(text.buf[i])) {
            if (!(skip_empty && i == start)) ++count;
            start = i + 1;
        }
    }
    pieces.dim(0);
    if (count == 0) return 0;
    pieces.dim(count);
    int k = 0;
    start = 0;
    for (int i = 0; i <= text.length; ++i) {
        // The end of the text acts as a last delimiter and closes the final piece. This pass must
        // use the same tests as the counting pass, or k would no longer match the array's size.
        if (i == text.length || is_delimiter(text.buf[i])) {
            if (!(skip_empty && i == start)) pieces.at(k++) = PlatStr(text.buf + start, i - start);
            start = i + 1;
        }
    }
    return count;
}
