// The two-pass WAV writer.
#include "synth/sfx_wav.h"

#include "synth/sfx_engine.h"

int write_sound_file(PlatStr text, PlatStr path) {
    sfx_params record;
    sfx_synth_state_init(record);
    if (parse_sfx_params(record, text) == 0) return 0;
    export_sfx_wav(record, path);
    return 0;
}

int export_sfx_wav(sfx_params& record, PlatStr path) {
    // The counting pass, in blocks of 256 samples, so the length comes out
    // rounded up to a multiple of 256 and a sound that ends at once still
    // counts one block. It needs only when the sound finishes, which the
    // pitch and the envelope decide, and it makes the same random draws as a
    // full dry run, so the writing pass hears the same noise.
    reset_sfx_state(record, 1);
    record.finished = 0;
    int n = 0;
    do {
        count_sfx_samples(record, 256);
        n = n + 256;
    } while (record.finished != 1);
    // The count survives in the record across the partial reset.
    record.env_full_length = static_cast<float>(n);
    reset_sfx_state(record, 0);
    record.finished = 0;

    // The sizes of the header; at 22050 Hz one sample is written for every
    // two made.
    int data_size = n;
    if (record.sample_bits == 16) data_size = 2 * n;
    if (record.sample_rate == 22050) data_size = data_size / 2;
    const int block_size = record.sample_bits / 8;
    const int byte_rate = record.sample_rate * block_size;

    // A file that cannot be opened is not written, and no channel stays open.
    const int channel = plat_free_file_channel();
    if (plat_open_file(channel, path, 0) == 0) return 0;

    // The RIFF header with its one format block, then the data block's tag
    // and size.
    plat_write_text(channel, PlatStr("RIFF"));
    plat_write_32(channel, data_size + 36);
    plat_write_text(channel, PlatStr("WAVE"));
    plat_write_text(channel, PlatStr("fmt "));
    plat_write_32(channel, 16);
    plat_write_16(channel, 1);  // PCM
    plat_write_16(channel, 1);  // one channel
    plat_write_32(channel, record.sample_rate);
    plat_write_32(channel, byte_rate);
    plat_write_16(channel, block_size);
    plat_write_16(channel, record.sample_bits);
    plat_write_text(channel, PlatStr("data"));
    plat_write_32(channel, data_size);

    // The writing pass never stops early, so exactly the counted samples
    // are generated and the announced data size is filled.
    const int count = plat_trunc(record.env_full_length);
    reset_sfx_state(record, 1);
    record.finished = 0;
    write_sfx_samples(record, channel, count);

    plat_close_file(channel);
    return 0;
}
