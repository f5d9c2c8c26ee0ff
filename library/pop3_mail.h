// A small mail check over POP3: log in, count the messages, read one message's
// subject, log out. One connection at a time, held in pop3_socket (app/globals.h),
// -1 while none is open. Commands and replies go to log_line as "Send: " and
// "Recv: " lines; the password never does.
#pragma once

#include <cstdint>

#include "platform/plat.h"

// How long the greeting and each reply may take to arrive whole, in
// milliseconds: 30000 unless lowered (servers hold back their answer to a
// password for up to 15 s after failed logins). A reply is read up to its
// line end however the network splits it - for a positive answer to TOP (and
// RETR, CAPA, LIST or UIDL without a number) up to the line holding a single
// dot - and must fit the client's buffer: 1024 bytes for the greeting, 32767
// for a reply. A wait that runs out, or a reply too long, leaves the
// connection out of step, since the rest would be read as the next command's
// reply: the connection is given up at once (QUIT sent, its reply not waited
// for, the connection closed), and the command answers "-FAIL ?".
//
// How long a login can take: the lookup and the connect end within 5 s, and
// the first wait that runs out ends the login. Against a server that accepts
// the connection and then says nothing, a login therefore ends after 5 s plus
// one wait: 35 s with the default. However slowly a server answers, a login
// waits for at most four replies (the greeting, USER, PASS and, after a
// refusal, QUIT), so it ends within 5 s plus four waits (125 s with the
// default), and each line sent may add up to 5 s while the server takes in
// no data.
extern int32_t pop3_reply_timeout_ms;

// Connects (within 5000 ms), reads the greeting and logs in. Answers 1 when the
// server accepted user name and password; else 0 with no connection left open.
float pop3_login(const PlatStr& host, int32_t port, const PlatStr& user, const PlatStr& password);
// The number of messages in the mailbox; 0 without a connection or on a
// negative answer.
int32_t pop3_message_count();
// The subject of message n (numbered from 1) from its headers; "" on a
// negative answer or when the message has no subject line; "0" without a
// connection.
PlatStr pop3_message_subject(int32_t n);
// Logs out and closes the connection; nothing without one. Answers 0.
float pop3_quit();
// Sends one command line (without its line end) and answers the whole reply
// with its line ends: "" when the send failed or the server closed the
// connection before the reply was whole, "-FAIL ?" when the receive failed,
// the reply did not come whole in time or was too long (the connection is
// then given up, see above). A line holding a CR, LF or NUL is not sent (it
// would carry a second command) and counts as a failed send.
PlatStr pop3_command(const PlatStr& line);
