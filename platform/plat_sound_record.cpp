// Writes the mixer's output as a RIFF/WAVE PCM file as it is mixed.
#include "plat_sound_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plat_little_endian.h"

namespace {

constexpr size_t kHeaderBytes = 44;
constexpr off_t kRiffSizeOffset = 4;
constexpr off_t kDataSizeOffset = 40;
// The RIFF size field counts everything after itself: 36 header bytes and the
// data. The data may therefore grow to 2^32 - 1 - 36 bytes.
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - 36u;

// Writes all bytes unless the system refuses; answers 0 or the errno.
int write_all(int fd, const unsigned char* bytes, size_t count) {
    // A call may take only part of the bytes, so the loop moves on by what was taken: of 512 bytes
    // with 200 taken, the next call offers the remaining 312.
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress and no errno to report: answering EIO keeps the loop from spinning forever.
        if (n == 0) return EIO;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// As write_all, but at a given place in the file. pwrite leaves the descriptor's own position
// alone, so after a size field is patched the next append still lands at the end of the data.
int pwrite_all(int fd, const unsigned char* bytes, size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, bytes, count, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        bytes += n;
        count -= static_cast<size_t>(n);
        offset += n;
    }
    return 0;
}

}  // namespace

bool WavRecorder::open(const std::string& host_path, int rate, int channels, std::string& problem) {
    if (fd_ >= 0) {
        problem = "a recording is already open";
        return false;
    }
    if (rate <= 0 || channels <= 0 || channels > 8) {
        problem = "the mixer's format cannot be recorded";
        return false;
    }
    const int fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // Two bytes a sample: 2 for mono, 4 for stereo. append and skip divide by it, and the check on
    // channels above keeps it from being zero.
    block_align_ = static_cast<uint32_t>(channels) * 2u;
    unsigned char header[kHeaderBytes];
    std::memcpy(header + 0, "RIFF", 4);
    plat_put_le32(header + 4, 36);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    plat_put_le32(header + 16, 16);  // size of the format block
    plat_put_le16(header + 20, 1);   // integer PCM
    plat_put_le16(header + 22, static_cast<uint32_t>(channels));
    plat_put_le32(header + 24, static_cast<uint32_t>(rate));
    plat_put_le32(header + 28, static_cast<uint32_t>(rate) * block_align_);  // bytes per second
    plat_put_le16(header + 32, block_align_);
    plat_put_le16(header + 34, 16);  // bits per sample
    std::memcpy(header + 36, "data", 4);
    plat_put_le32(header + 40, 0);
    const int err = write_all(fd, header, kHeaderBytes);
    if (err != 0) {
        problem = std::strerror(err);
        ::close(fd);
        return false;
    }
    // Taken over only once the header is written whole, so after a failed open is_open() stays
    // false and append and skip do nothing.
    fd_ = fd;
    data_bytes_ = 0;
    write_error_ = 0;
    full_ = false;
    return true;
}

void WavRecorder::append(const unsigned char* bytes, size_t count) {
    if (fd_ < 0 || write_error_ != 0 || full_ || count == 0) return;
    // Whole sample frames only, and never past what the header can announce.
    const uint32_t room = (kMaxDataBytes - data_bytes_) / block_align_ * block_align_;
    // A block that reaches the limit is cut to the room left, and full_ makes later calls return
    // at once. In mono the data ends at 4294967258 bytes, the largest even count within
    // kMaxDataBytes.
    if (count >= room) {
        count = room;
        full_ = true;
    }
    count -= count % block_align_;
    if (count == 0) return;
    const int err = write_all(fd_, bytes, count);
    if (err != 0) {
        write_error_ = err;
        return;
    }
    // Counted only after the whole block is written, so the sizes never announce samples from a
    // failed write.
    data_bytes_ += static_cast<uint32_t>(count);
    patch_sizes();
}

void WavRecorder::skip(uint64_t frames) {
    if (fd_ < 0 || write_error_ != 0 || full_ || frames == 0) return;
    const uint32_t room = (kMaxDataBytes - data_bytes_) / block_align_ * block_align_;
    // Worked out in 64 bits, since a long silence can pass 32 bits before it is cut to the room
    // left.
    uint64_t count = frames * block_align_;
    if (count >= room) {
        count = room;
        full_ = true;
    }
    // The file's end moves on by the silence; the next block is written there.
    const off_t end = static_cast<off_t>(kHeaderBytes + data_bytes_ + count);
    // ftruncate does not move the write position, so lseek must follow, or the next block would
    // overwrite the silence. With 100 data bytes and 3 mono frames, both go to 44 + 100 + 6 = 150.
    if (::ftruncate(fd_, end) != 0 || ::lseek(fd_, end, SEEK_SET) != end) {
        write_error_ = errno;
        return;
    }
    data_bytes_ += static_cast<uint32_t>(count);
    patch_sizes();
}

void WavRecorder::patch_sizes() {
    unsigned char field[4];
    plat_put_le32(field, data_bytes_ + 36u);
    int err = pwrite_all(fd_, field, 4, kRiffSizeOffset);
    if (err == 0) {
        plat_put_le32(field, data_bytes_);
        err = pwrite_all(fd_, field, 4, kDataSizeOffset);
    }
    // The first error is kept, as it tells what began the trouble.
    if (err != 0 && write_error_ == 0) write_error_ = err;
}

bool WavRecorder::close(std::string& problem) {
    // Nothing was recorded, which counts as success.
    if (fd_ < 0) return true;
    patch_sizes();
    const int write_error = write_error_;
    const bool closed = ::close(fd_) == 0;
    const int close_error = errno;
    fd_ = -1;
    if (write_error != 0) {
        problem = std::strerror(write_error);
        return false;
    }
    if (!closed) {
        problem = std::strerror(close_error);
        return false;
    }
    return true;
}
