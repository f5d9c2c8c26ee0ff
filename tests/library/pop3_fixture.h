// The mail check's tests share this: log lines captured from standard output
// (the platform name is "IPHONE" so that log_line writes them), a fixed time
// of day, the reply wait brought back to its default and the connection and
// the socket layer gone after each test, whatever it left behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/globals.h"
#include "library/pop3_mail.h"
#include "support/device_fixture.h"

using Lines = std::vector<std::string>;

inline bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

inline bool holds(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

// Milliseconds that a call takes.
template <typename Call>
long long milliseconds_of(Call call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class Pop3Test : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        pop3_socket = -1;
        default_wait_ = pop3_reply_timeout_ms;
        app_state.at(0).platform_name = "IPHONE";  // so that log lines reach standard output
        plat_test_set_local_time(&kNoon);
        testing::internal::CaptureStdout();
        capturing_ = true;
    }
    void TearDown() override {
        if (pop3_socket != -1) pop3_quit();
        while (plat_net_shutdown() == 1) {
        }
        if (capturing_) testing::internal::GetCapturedStdout();
        pop3_reply_timeout_ms = default_wait_;
        plat_test_set_name_server(nullptr);
        DeviceTest::TearDown();
    }

    // The texts of the log lines written so far (what stands inside the
    // braces); the capture ends here.
    Lines logged() {
        const std::string out = testing::internal::GetCapturedStdout();
        capturing_ = false;
        const std::string prefix = "[APP] 12:00:00: {";
        Lines texts;
        size_t at = 0;
        while ((at = out.find(prefix, at)) != std::string::npos) {
            const size_t start = at + prefix.size();
            const size_t next = out.find(prefix, start);
            const size_t end = (next == std::string::npos ? out.size() : next) - 2;  // before "}\n"
            texts.push_back(out.substr(start, end - start));
            at = start;
        }
        return texts;
    }

    // The log lines so far, and a fresh capture for those to come.
    Lines logged_so_far() {
        const Lines texts = logged();
        testing::internal::CaptureStdout();
        capturing_ = true;
        return texts;
    }

    float login(int port, const char* user = "alice", const char* password = "s3cret") {
        return pop3_login(PlatStr("127.0.0.1"), port, PlatStr(user), PlatStr(password));
    }

    static constexpr os_calendar_time kNoon{126, 5, 1, 12, 0, 0};
    bool capturing_ = false;
    int32_t default_wait_ = 0;
};
