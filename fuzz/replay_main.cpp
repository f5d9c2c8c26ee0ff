// Runs a harness over stored inputs, as an ordinary program: every file named
// on the command line, and every file inside every folder named there. A
// reader that crashes or breaks a property on one of them fails the run, and
// so does one that costs what a refused input must not: an allocation of SDL's
// of more than a gigabyte (its readers allocate what a header declares), or a
// peak memory more than half a gigabyte above the run's before the input.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr size_t kLargestAllocation = size_t{1} << 30;
constexpr long kLargestGrowthKb = 512L * 1024;

SDL_malloc_func sdl_malloc;
SDL_calloc_func sdl_calloc;
SDL_realloc_func sdl_realloc;
SDL_free_func sdl_free;
std::string current_input;

[[noreturn]] void too_large(size_t bytes) {
    std::fprintf(stderr, "%s: SDL was asked for %zu bytes at once\n", current_input.c_str(), bytes);
    std::abort();
}

void* SDLCALL checked_malloc(size_t n) {
    if (n > kLargestAllocation) too_large(n);
    return sdl_malloc(n);
}
void* SDLCALL checked_calloc(size_t count, size_t n) {
    if (n != 0 && count > kLargestAllocation / n) too_large(count * n);
    return sdl_calloc(count, n);
}
void* SDLCALL checked_realloc(void* p, size_t n) {
    if (n > kLargestAllocation) too_large(n);
    return sdl_realloc(p, n);
}

// Peak address space (VmPeak) and peak resident size (VmHWM) so far, in kB.
void peaks(long& address_space, long& resident) {
    address_space = resident = 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmPeak:", 0) == 0) address_space = std::atol(line.c_str() + 7);
        if (line.rfind("VmHWM:", 0) == 0) resident = std::atol(line.c_str() + 6);
    }
}

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty input still gets a valid pointer, as libFuzzer gives.
    static const uint8_t nothing = 0;
    current_input = file.string();
    long space_before = 0, resident_before = 0, space_after = 0, resident_after = 0;
    peaks(space_before, resident_before);
    LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    peaks(space_after, resident_after);
    if (space_after - space_before > kLargestGrowthKb || resident_after - resident_before > kLargestGrowthKb) {
        std::fprintf(stderr, "%s: the peak memory grew by %ld kB of address space, %ld kB resident\n",
                     current_input.c_str(), space_after - space_before, resident_after - resident_before);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_GetMemoryFunctions(&sdl_malloc, &sdl_calloc, &sdl_realloc, &sdl_free);
    SDL_SetMemoryFunctions(checked_malloc, checked_calloc, checked_realloc, sdl_free);
    int inputs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path place(argv[i]);
        std::error_code e;
        if (std::filesystem::is_directory(place, e)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(place)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                ok = replay(f) && ok;
                ++inputs;
            }
        } else if (std::filesystem::exists(place, e)) {
            ok = replay(place) && ok;
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    if (inputs == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    return ok ? 0 : 1;
}
