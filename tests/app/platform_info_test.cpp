/*
 * Asks the platform for facts about the device by text key and compares the answers with values
 * the tests control or read from the host themselves. Hooks replace the platform type, local time
 * and power supply folder, and an environment variable steers the temporary folder. Battery
 * answers are also checked against the raw status bytes they derive from. The last test calls the
 * system service functions directly, mostly for their failure results.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/platform_info.h"
#include "support/device_fixture.h"
#include "support/scoped_environment.h"

class PlatformInfoTest : public DeviceTest {
  protected:
    // Runs even when an ASSERT leaves a test early, so a power supply folder set by one test does
    // not carry over to the next.
    void TearDown() override {
        plat_test_set_power_supply_folder(nullptr);
        DeviceTest::TearDown();
    }
};

TEST_F(PlatformInfoTest, AnswersByKeyWhateverTheCase) {
    struct Case {
        const char* key;
        const char* answer;
    };
    // An empty key still gets an answer, the system name. The colon matters: "GLEXT:" with or
    // without an extension name gives 0, while plain "GLEXT" is an unknown key and gives NO_DATA.
    const Case cases[] = {
        {"", "WINCE"},          {"GLEXT:", "0"},           {"glext:GL_OES_anything", "0"},
        {"GLEXT", "NO_DATA"},   {"LOCALE", "us"},          {"locale", "us"},
        {"DOCUMENTS", "/My Documents"}, {"Documents", "/My Documents"}, {"WHATEVER", "NO_DATA"},
        {"DEVICE", "POCKETPC"},
    };
    for (const Case& c : cases) EXPECT_STREQ(plat_platform_info(PlatStr(c.key)).c_str(), c.answer) << c.key;
}

TEST_F(PlatformInfoTest, DeviceKindFollowsThePlatformType) {
    struct Case {
        const char* type;
        const char* answer;
    };
    // Unlike the key, the platform type is matched with case, so "smartphone" falls back to WINCE
    // just as the unknown "Tablet" does.
    const Case cases[] = {{"PocketPC", "POCKETPC"}, {"Smartphone", "SMARTPHONE"}, {"smartphone", "WINCE"},
                          {"Tablet", "WINCE"}};
    for (const Case& c : cases) {
        plat_test_set_platform_type(c.type);
        EXPECT_STREQ(plat_platform_info(PlatStr("device")).c_str(), c.answer) << c.type;
    }
}

TEST_F(PlatformInfoTest, TimeIsWrittenWithTwoDigitParts) {
    // Years count from 1900 and months from 0: 111, 2, 4 becomes 2011-03-04, with single digits
    // padded by a zero.
    const os_calendar_time march{111, 2, 4, 9, 5, 3};
    plat_test_set_local_time(&march);
    for (const char* key : {"TIME", "time", "Time"}) {
        EXPECT_STREQ(plat_platform_info(PlatStr(key)).c_str(), "2011-03-04 09:05:03");
    }
    const os_calendar_time december{126, 11, 27, 23, 59, 10};
    plat_test_set_local_time(&december);
    EXPECT_STREQ(plat_platform_info(PlatStr("TIME")).c_str(), "2026-12-27 23:59:10");
    plat_test_set_local_time(nullptr);
    // Without a fixed time the text can't be predicted, so only its length is checked: 10 for the
    // date, 1 space, 8 for the time.
    EXPECT_EQ(plat_platform_info(PlatStr("TIME")).length, 19);
}

TEST_F(PlatformInfoTest, TemporaryFolderComesFromTheEnvironment) {
    ScopedEnvironment environment;
    environment.set("TEMP", "/var/tmp");
    EXPECT_STREQ(plat_platform_info(PlatStr("TEMP")).c_str(), "/var/tmp");
    // A variable that is set but empty must act like a missing one; both give the fallback folder.
    environment.set("TEMP", "");
    EXPECT_STREQ(plat_platform_info(PlatStr("TEMP")).c_str(), "C:\\Temp");
    environment.unset("TEMP");
    EXPECT_STREQ(plat_platform_info(PlatStr("TEMP")).c_str(), "C:\\Temp");
}

TEST_F(PlatformInfoTest, IdentifierIsTheHostsMachineIdInUpperCaseHex) {
    const PlatStr id = plat_platform_info(PlatStr("ID"));
    // Taking 32 characters drops the file's newline, and a missing file yields a text of another
    // length, which selects the fallback branch below.
    std::string expected = run_command("cat /etc/machine-id 2>/dev/null | head -c 32");
    for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (expected.size() == 32) {
        EXPECT_EQ(std::string(id.c_str()), expected) << "a 16-byte identifier gives 32 digits";
    } else {
        EXPECT_STREQ(id.c_str(), "FA17ED") << "no identifier to read";
    }
}

TEST_F(PlatformInfoTest, BatteryIsAPercentageAndUnknownReadsAsFull) {
    const PlatStr battery = plat_platform_info(PlatStr("BATTERY"));
    const int percent = battery.to_int();
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    unsigned char status[56];
    os_get_system_power_status_ex2(status, 56, 1);
    // Byte 2 of the status holds the charge in percent, with 255 for unknown, which the text
    // answer turns into 100.
    EXPECT_EQ(percent, status[2] == 255 ? 100 : status[2]);
}

TEST_F(PlatformInfoTest, BatteryAnswersTheChargeAndFullWhenTheChargeIsUnknown) {
    // Power supplies as the host describes them, one folder each.
    const std::string supplies = root + "/power";
    // A null capacity writes no capacity file, as for a mains supply.
    const auto supply = [&](const std::string& name, const std::string& type, const char* capacity) {
        std::filesystem::create_directories(supplies + "/" + name);
        write_host_file(supplies + "/" + name + "/type", type + "\n");
        if (capacity != nullptr) write_host_file(supplies + "/" + name + "/capacity", std::string(capacity) + "\n");
    };
    supply("AC", "Mains", nullptr);
    plat_test_set_power_supply_folder(supplies.c_str());
    unsigned char status[56];
    os_get_system_power_status_ex2(status, 56, 1);
    EXPECT_EQ(status[2], 255) << "no battery: the charge is unknown";
    EXPECT_STREQ(plat_platform_info(PlatStr("BATTERY")).c_str(), "100");

    // The folder hook is not set again, so this passes only if the supplies are read afresh on
    // each query.
    supply("BAT0", "Battery", "57");
    os_get_system_power_status_ex2(status, 56, 1);
    EXPECT_EQ(status[2], 57);
    EXPECT_STREQ(plat_platform_info(PlatStr("battery")).c_str(), "57");
}

TEST_F(PlatformInfoTest, BuildTexts) {
    const std::string stamp = compiled_stamp_text().c_str();
    // "Mmm dd yyyy-hh:mm:ss"
    ASSERT_EQ(stamp.size(), 20u) << stamp;
    EXPECT_EQ(stamp[11], '-');
    EXPECT_EQ(stamp[14], ':');
    EXPECT_STREQ(plat_platform_info(PlatStr("COMPILED")).c_str(), stamp.c_str());
    const PlatStr host = plat_platform_info(PlatStr("HOSTID"));
    ASSERT_EQ(host.length, 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(host.buf[i])));
}

TEST_F(PlatformInfoTest, TheServiceStandInsAnswerOnlyWhatTheyKnow) {
    EXPECT_EQ(os_load_library(u"other.dll"), nullptr);
    void* module = os_load_library(u"CoreDLL.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(os_get_proc_address(module, u"SomethingElse"), nullptr);
    auto control = reinterpret_cast<os_kernel_io_control_fn>(os_get_proc_address(module, u"KernelIoControl"));
    ASSERT_NE(control, nullptr);
    unsigned char small[4];
    unsigned written = 0;
    EXPECT_EQ(control(OS_IOCTL_HAL_GET_DEVICEID, nullptr, 0, small, 4, &written), 0) << "too small a buffer";
    EXPECT_EQ(control(0x1234, nullptr, 0, small, 4, &written), 0);
    EXPECT_EQ(os_free_library(module), 1);
    char16_t type[4];
    // Four characters can't hold "PocketPC", which needs nine with its terminator, so the call
    // must answer 0.
    EXPECT_EQ(os_system_parameters_info(OS_SPI_GETPLATFORMTYPE, sizeof type, type, 0), 0) << "no room";
}
