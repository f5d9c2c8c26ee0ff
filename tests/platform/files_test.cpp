/*
 * Checks the platform's file layer against real files below a root folder on the host. Device
 * paths, with either slash and relative to a current folder, are resolved to host paths that stay
 * below that root. Reads and writes go through numbered channels that are opened with a mode (0
 * replaces, 1 reads, -1 appends), buffer their output and must be closed before the file is
 * complete. A failed open returns 0 and sets an error code, while failed reads and writes end the
 * program, seen here as ProgramEnded.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/plat.h"
#include "support/device_fixture.h"

class FilesTest : public DeviceTest {};

TEST_F(FilesTest, TheDeviceRootHoldsTheStandardFolders) {
    struct stat st;
    for (const char* folder : {"/My Documents", "/Temp", "/Media"}) {
        EXPECT_EQ(::stat((root + folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
    }
}

TEST_F(FilesTest, DevicePathsResolveBelowTheRoot) {
    struct Case {
        const char* device;
        const char* host;  // below the root
    };
    // A ".." removes the folder before it and does nothing at the root. In
    // "/Media/../../../../tmp/x" the first one removes Media, the other three find nothing left,
    // and "/tmp/x" remains.
    const Case cases[] = {
        {"/My Documents/sound0.wav", "/My Documents/sound0.wav"},
        {"\\Temp\\ErrorLog.txt", "/Temp/ErrorLog.txt"},
        {"/a/./b//c", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"..\\..\\..\\outside.txt", "/outside.txt"},
        {"/Media/../../../../tmp/x", "/tmp/x"},
        {"relative.png", "/relative.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(host_path(c.device), root + c.host) << c.device;
}

TEST_F(FilesTest, DotDotCannotReachAHostFileOutsideTheRoot) {
    const std::string outside = root + "-outside.txt";
    write_host_file(outside, "secret");
    // The file is a sibling of the root, so a single ".." that got through would reach it. That
    // makes the refusals below meaningful, as the file really exists.
    const std::string name = "../" + outside.substr(outside.rfind('/') + 1);
    EXPECT_EQ(plat_file_exists(PlatStr(name.c_str())), 0);
    EXPECT_EQ(plat_open_file(0, PlatStr(name.c_str()), 1), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_EQ(plat_delete_file(PlatStr(("/../../" + name).c_str())), 0);
    EXPECT_EQ(read_host_file(outside), "secret");
    // It lies beside the root, not in it, so the test removes it itself.
    std::remove(outside.c_str());
}

TEST_F(FilesTest, CurrentFolderAppendsRelativePathsAfterABackslash) {
    EXPECT_STREQ(plat_current_dir().c_str(), "\\");
    plat_set_current_dir(PlatStr("Media"));
    EXPECT_STREQ(plat_current_dir().c_str(), "\\Media");
    EXPECT_EQ(host_path("shot.png"), root + "/Media/shot.png");
    // A relative folder is added to the current one, whereas a path with a leading slash, as
    // further below, replaces it.
    plat_set_current_dir(PlatStr("Sub"));
    EXPECT_STREQ(plat_current_dir().c_str(), "\\Media\\Sub") << "the folder is not checked";
    plat_set_current_dir(PlatStr("/My Documents"));
    EXPECT_STREQ(plat_current_dir().c_str(), "\\My Documents");
    plat_set_current_dir(PlatStr("\\"));
    EXPECT_STREQ(plat_current_dir().c_str(), "\\");
}

TEST_F(FilesTest, ExistsAndDeleteAreForFilesNotFolders) {
    EXPECT_EQ(plat_file_exists(PlatStr("/My Documents")), 0);
    EXPECT_EQ(plat_delete_file(PlatStr("/My Documents")), 0);
    write_host_file(host_path("/My Documents/a.txt"), "x");
    EXPECT_EQ(plat_file_exists(PlatStr("/My Documents/a.txt")), 1);
    EXPECT_EQ(plat_file_exists(PlatStr("\\my documents\\a.txt")), 0) << "names are exact";
    EXPECT_EQ(plat_delete_file(PlatStr("/My Documents/a.txt")), 1);
    EXPECT_EQ(plat_file_exists(PlatStr("/My Documents/a.txt")), 0);
    EXPECT_EQ(plat_delete_file(PlatStr("/My Documents/a.txt")), 0);
}

TEST_F(FilesTest, ChannelsWriteLittleEndianAndReadItBack) {
    // The lowest free channel is returned: 0 at first, then 1 once 0 is open.
    ASSERT_EQ(plat_free_file_channel(), 0);
    ASSERT_EQ(plat_open_file(0, PlatStr("/Temp/values.bin"), 0), 1);
    EXPECT_EQ(plat_free_file_channel(), 1);
    plat_write_text(0, PlatStr("RIFF"));
    plat_write_32(0, 548);
    plat_write_16(0, 0x1234);
    // -32000 is 0x8300 in 16 bits, so the bytes are 00 83. The next write keeps only the low byte
    // of 0x1FF, ff.
    plat_write_16_alt(0, -32000);
    plat_write_8(0, 0x1FF);
    float f = 0.3f;
    int bits;
    std::memcpy(&bits, &f, 4);
    plat_write_32(0, bits);
    plat_close_file(0);
    const std::string bytes = read_host_file(host_path("/Temp/values.bin"));
    // The length is given because the bytes contain zeros, at which a plain C string would stop.
    // The 13 bytes are 4 of text, 4 for 548 (0x224), 2 and 2 for the 16-bit values and 1 for the
    // last; the float brings the file to 17.
    const std::string expected("RIFF\x24\x02\x00\x00\x34\x12\x00\x83\xff", 13);
    EXPECT_EQ(bytes.substr(0, 13), expected);
    EXPECT_EQ(bytes.size(), 17u);

    ASSERT_EQ(plat_open_file(5, PlatStr("/Temp/values.bin"), 1), 1);
    EXPECT_EQ(plat_read_u8(5), 'R');
    EXPECT_EQ(plat_read_u8(5), 'I');
    EXPECT_EQ(plat_read_u8(5), 'F');
    EXPECT_EQ(plat_read_u8(5), 'F');
    EXPECT_EQ(plat_read_32(5), 548);
    // The two 16-bit values read as one: bytes 34 12 00 83, lowest first, make 0x83001234.
    EXPECT_EQ(plat_read_32(5), static_cast<int>(0x83001234u));
    EXPECT_EQ(plat_read_u8(5), 0xFF);
    // Exact comparison is right here, as the float travelled as its bit pattern and was never
    // rounded.
    EXPECT_EQ(plat_read_float(5), 0.3f);
    EXPECT_THROW(plat_read_u8(5), ProgramEnded) << "reading past the end is error 3 and the end";
    EXPECT_NE(error_log().find("0003 no such file"), std::string::npos);
}

TEST_F(FilesTest, WriteReplacesAndAppendAdds) {
    // The second 0 must discard the first "ab", and -1 then adds to what is there: "abab". Were
    // nothing replaced, it would be "ababab".
    for (int mode : {0, 0, -1}) {
        ASSERT_EQ(plat_open_file(2, PlatStr("log.txt"), mode), 1);
        plat_write_text(2, PlatStr("ab"));
        plat_close_file(2);
    }
    EXPECT_EQ(read_host_file(root + "/log.txt"), "abab");
}

TEST_F(FilesTest, AReplacedFileEndsWhereTheNewWritingStopped) {
    // The old content is far longer than the new, so a file that was not cut to length would show
    // a tail of x.
    write_host_file(host_path("/My Documents/old.wav"), std::string(5000, 'x'));
    ASSERT_EQ(plat_open_file(0, PlatStr("/My Documents/old.wav"), 0), 1);
    plat_write_text(0, PlatStr("new"));
    plat_close_file(0);
    EXPECT_EQ(read_host_file(host_path("/My Documents/old.wav")), "new");

    // The same when the shut-down closes the channel through its system handle.
    write_host_file(host_path("/My Documents/old.wav"), std::string(5000, 'x'));
    ASSERT_EQ(plat_open_file(4, PlatStr("/My Documents/old.wav"), 0), 1);
    plat_write_text(4, PlatStr("kept"));
    EXPECT_THROW(plat_end(), ProgramEnded);
    EXPECT_EQ(read_host_file(host_path("/My Documents/old.wav")), "kept");
}

TEST_F(FilesTest, OpenFailuresSetTheirErrorCodes) {
    // Channels run from 0 to 7, so 8 and -1 are the nearest numbers outside.
    EXPECT_EQ(plat_open_file(8, PlatStr("/Temp/x"), 0), 0);
    EXPECT_EQ(plat_error_code, 7);
    EXPECT_EQ(plat_open_file(-1, PlatStr("/Temp/x"), 0), 0);
    EXPECT_EQ(plat_error_code, 7);
    // Cleared so that the 3 expected next cannot be left over from an earlier call.
    plat_error_code = 0;
    EXPECT_EQ(plat_open_file(1, PlatStr("/No Such Folder/x.wav"), 0), 0);
    EXPECT_EQ(plat_error_code, 3);
    plat_error_code = 0;
    EXPECT_EQ(plat_open_file(1, PlatStr("/Temp/missing.bin"), 1), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_EQ(plat_open_file(1, PlatStr("/Temp"), 1), 0) << "a folder is no file";
    EXPECT_EQ(plat_file_channel_handle(1), nullptr);
}

TEST_F(FilesTest, AllEightChannelsOpen) {
    for (int c = 0; c < 8; ++c) ASSERT_EQ(plat_open_file(c, PlatStr(("/Temp/f" + std::to_string(c)).c_str()), 0), 1);
    // With every channel taken the answer is -1, not an error; closing one makes its number
    // available again.
    EXPECT_EQ(plat_free_file_channel(), -1);
    plat_close_file(6);
    EXPECT_EQ(plat_free_file_channel(), 6);
}

TEST_F(FilesTest, WritesAreBufferedUntilTheChannelCloses) {
    ASSERT_EQ(plat_open_file(0, PlatStr("/My Documents/big.wav"), 0), 1);
    // 25000 values of 2 bytes are 50000 bytes. The size before closing must be smaller, as part of
    // them is still in the buffer; how much is left open.
    for (int i = 0; i < 25000; ++i) plat_write_16_alt(0, i);
    struct stat st;
    ASSERT_EQ(::stat(host_path("/My Documents/big.wav").c_str(), &st), 0);
    EXPECT_LT(st.st_size, 50000) << "two-byte writes are gathered, not written one by one";
    plat_close_file(0);
    ASSERT_EQ(::stat(host_path("/My Documents/big.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 50000);
}

TEST_F(FilesTest, ABlockOfBytesIsWrittenAsItIs) {
    ASSERT_EQ(plat_open_file(0, PlatStr("/Temp/block.bin"), 0), 1);
    plat_write_text(0, PlatStr("ab"));
    const unsigned char small[5] = {0, 0xff, 0x80, 0x01, 0x00};
    plat_write_bytes(0, small, 5);
    // Lengths of zero and below write nothing: the large block has to follow the first five bytes
    // directly in the comparison at the end.
    plat_write_bytes(0, small, 0);
    plat_write_bytes(0, small, -3);
    // A block larger than the channel's buffer goes to the file in one piece.
    std::string large(200000, '\0');
    // The low byte of i * 7 takes all 256 values before it repeats, so lost or shifted bytes show
    // up in the comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
    plat_write_bytes(0, reinterpret_cast<const unsigned char*>(large.data()), static_cast<int>(large.size()));
    // One more small write after the large block, 0x5a being "Z", shows that buffered and direct
    // writes keep their order in the file.
    plat_write_8(0, 0x5a);
    plat_close_file(0);
    EXPECT_EQ(read_host_file(host_path("/Temp/block.bin")),
              std::string("ab") + std::string(reinterpret_cast<const char*>(small), 5) + large + "Z");
}

TEST_F(FilesTest, AnEmptyBlockStillNeedsAnOpenChannel) {
    const unsigned char byte = 1;
    // The channel is checked even when the length leaves nothing to write.
    EXPECT_THROW(plat_write_bytes(3, &byte, 0), ProgramEnded);
    EXPECT_NE(error_log().find("0003 no such file"), std::string::npos);
}

TEST_F(FilesTest, WritingToAChannelThatIsNotOpenEndsTheProgram) {
    EXPECT_THROW(plat_write_8(4, 1), ProgramEnded);
    EXPECT_NE(error_log().find("0003 no such file"), std::string::npos);
}

// A file the system refuses to let grow: the process's file size limit stands
// in for a full disk (a device such as /dev/full is no file of the device).
class FileSizeLimit {
  public:
    // Both the limit and the signal setting belong to the whole process, so they are saved here
    // and put back by the destructor, also when an exception leaves the scope.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, but could not undo a lowered hard limit.
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(FilesTest, AFailingWriteEndsTheProgramWithErrorThree) {
    ASSERT_EQ(plat_open_file(0, PlatStr("/Temp/full"), 0), 1);
    {
        // The limit of 65536 bytes is reached after 16384 of the 100000 four-byte writes. Because
        // of the buffer the failure may surface at a later write, so the whole loop and the close
        // stand inside the expectation.
        FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(
            {
                for (int i = 0; i < 100000; ++i) plat_write_32(0, i);
                plat_close_file(0);
            },
            ProgramEnded);
    }
    EXPECT_NE(error_log().find("0003 no such file"), std::string::npos);
}
