// A parameter text through the parser, the synthesis and the WAV writer to a
// file. Whatever the text, a written file is a whole WAV file: its RIFF and
// data sizes agree with its length.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/harness.h"
#include "synth/sfx_wav.h"

namespace {

uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    if (size > 4096) return 0;
    const std::string host = fuzz_host("My Documents/fuzz.wav");
    std::remove(host.c_str());
    try {
        write_sound_file(PlatStr(reinterpret_cast<const char*>(data), static_cast<int>(size)),
                         PlatStr("\\My Documents\\fuzz.wav"));
    } catch (const FuzzProgramEnded&) {
        fuzz_after_program_end();
    }
    std::ifstream in(host, std::ios::binary);
    if (!in) return 0;  // an unparseable text writes nothing
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) {
        fuzz_fail("the written file is no WAV file");
    }
    if (le32(file, 4) != file.size() - 8 || le32(file, 40) != file.size() - 44) {
        fuzz_fail("the WAV header's sizes disagree with the file of " + std::to_string(file.size()) + " bytes");
    }
    return 0;
}
