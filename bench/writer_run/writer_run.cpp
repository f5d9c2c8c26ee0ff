// The project's writer as a program of its own, for comparisons with other
// programs that write sound files (bench/against-sox):
//
//   tembrel_writer_run write TEXT ROOT [RATE BITS]
//       writes the parameter text once as "/My Documents/out.wav" in the device
//       root ROOT (the board's format, or RATE Hz with BITS bits), and prints
//       nothing (the file's header tells its length);
//   tembrel_writer_run repeat TEXT ROOT ROUNDS
//       writes the file as "write" does, ROUNDS times in one process, and
//       prints the best processor time of one writing in seconds: the
//       writer's work without the process's start;
//   tembrel_writer_run engine TEXT ROOT ROUNDS
//       runs the engine alone over the whole sound (a total reset and a dry
//       run to its finishing point), ROUNDS times, and prints the samples and
//       the best processor time of one round in seconds.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/plat.h"
#include "platform/plat_test.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_wav.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tembrel_writer_run write TEXT ROOT [RATE BITS]\n"
                 "       tembrel_writer_run repeat TEXT ROOT ROUNDS\n"
                 "       tembrel_writer_run engine TEXT ROOT ROUNDS\n");
    return 2;
}

int write_once(const char* text, int argc, char** argv) {
    const PlatStr path("/My Documents/out.wav");
    if (argc == 6) {
        // Another format: set on the record before parsing, which keeps it.
        sfx_params record;
        sfx_synth_state_init(record);
        record.sample_rate = std::atoi(argv[4]);
        record.sample_bits = std::atoi(argv[5]);
        if (parse_sfx_params(record, PlatStr(text)) == 1) export_sfx_wav(record, path);
    } else {
        write_sound_file(PlatStr(text), path);
    }
    if (plat_file_exists(path)) return 0;
    std::fprintf(stderr, "no file written\n");
    return 1;
}

int repeat_rounds(const char* text, int rounds) {
    const PlatStr path("/My Documents/out.wav");
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const std::clock_t t0 = std::clock();
        write_sound_file(PlatStr(text), path);
        const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        if (s < best) best = s;
    }
    if (!plat_file_exists(path)) {
        std::fprintf(stderr, "no file written\n");
        return 1;
    }
    std::printf("%.9f\n", best);
    return 0;
}

int engine_rounds(const char* text, int rounds) {
    sfx_params record;
    sfx_synth_state_init(record);
    if (parse_sfx_params(record, PlatStr(text)) != 1) {
        std::fprintf(stderr, "the text does not parse: %s\n", text);
        return 1;
    }
    double best = 1e30;
    int samples = 0;
    for (int round = 0; round < rounds; ++round) {
        plat_seed_random(round);
        // Processor time, as the script measures the processes it compares.
        const std::clock_t t0 = std::clock();
        reset_sfx_state(record, 1);
        int n = 0;
        do {
            write_sfx_samples(record, -1, 256);
            n += 256;
        } while (record.finished != 1);
        const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        if (s < best) best = s;
        samples = n;
    }
    std::printf("%d %.9f\n", samples, best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string mode = argv[1];
    plat_test_set_device_root(argv[3]);
    if (mode == "write" && (argc == 4 || argc == 6)) return write_once(argv[2], argc, argv);
    if (mode == "repeat" && argc == 5) return repeat_rounds(argv[2], std::atoi(argv[4]));
    if (mode == "engine" && argc == 5) return engine_rounds(argv[2], std::atoi(argv[4]));
    return usage();
}
