// The mail check against a real POP3 server on loopback that answers with the
// input: its replies are separated by 0xFF bytes, the first is the greeting,
// and each later one answers the next command line. An empty reply, or the
// end of the replies, closes the connection.
#include <string>
#include <vector>

#include "app/globals.h"
#include "fuzz/harness.h"
#include "library/pop3_mail.h"
#include "support/loopback_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    // A reply that never comes whole costs this long: the server below
    // always answers or closes, but a reply without its line end (or its
    // closing dot) is rightly waited for until the wait runs out. Short, so
    // that such inputs do not slow the fuzzing down.
    pop3_reply_timeout_ms = 20;
    std::vector<std::string> replies(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            replies.emplace_back();
        } else {
            replies.back().push_back(static_cast<char>(data[i]));
        }
    }
    LoopbackServer server([&replies](LoopbackPeer& peer) {
        size_t next = 0;
        std::string line;
        do {
            if (next >= replies.size() || replies[next].empty() || !peer.send_text(replies[next])) return;
            ++next;
        } while (peer.read_line(line));
    });
    try {
        if (pop3_login(PlatStr("127.0.0.1"), server.port(), PlatStr("user"), PlatStr("secret")) == 1.0f) {
            pop3_message_count();
            pop3_message_subject(1);
            pop3_message_subject(2);
            pop3_quit();
        }
    } catch (const FuzzProgramEnded&) {
        fuzz_after_program_end();
    }
    if (pop3_socket != -1) fuzz_fail("the mail check left its connection open");
    server.finish();
    return 0;
}
