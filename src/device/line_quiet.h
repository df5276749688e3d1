#pragma once
// Whether the line is quiet. After an exchange that ended while answer bytes may still be on
// their way (a deadline, a broken line, a frame that failed its check, an answer that did not
// start in time and may yet come late), and on a port just opened (the controller may still be
// answering a request made before the port was closed), the line counts as busy until no byte
// has come for one byte time-out; what comes meanwhile is dropped. No request goes out on a busy
// line: its answer would start with the tail of the last one.
//
// The state is kept per open handle; a handle never marked busy is quiet and is not read here.

#include <cstdint>

#include "platform/serial.h"

namespace device {

// The shortest byte time-out of an answer: the line is quiet once no byte has come for this long.
inline constexpr uint32_t kLineQuietMs = 100;

// Answer bytes may still come: busy from now until the line has been quiet for quietMs, at least
// the byte time-out of the reader that gave up (a reader that waited longer for a byte would
// otherwise see a request go out between two bytes of one answer).
void markLineBusy(platform::SerialHandle handle, uint32_t quietMs = kLineQuietMs);
// The handle is closed: what was known of its line goes.
void forgetLine(platform::SerialHandle handle);
// The next request need not wait for the line: between the probes of one search pass, where an
// answer still coming to the first can only make the second fail.
inline void takeLineAsQuiet(platform::SerialHandle handle) { forgetLine(handle); }
// Without waiting: drops what has come since the last look and tells whether the quiet time has
// passed since the last byte (or since the line was marked busy). A failing read counts as busy.
bool lineQuietNow(platform::SerialHandle handle);
// Waits until the line is quiet, at most maxWaitMs, dropping what comes. True when it is.
bool waitLineQuiet(platform::SerialHandle handle, uint32_t maxWaitMs);
// What every request does first: on a quiet line purge the port and say true. On a busy one wait
// for quiet within the request's own deadline (its answer's, deadlineMs), or, on a thread where a
// SkipBusyLine lives, say false at once; false means nothing may be sent.
bool clearLineForRequest(platform::SerialHandle handle, uint32_t deadlineMs);

// While one lives, requests made on this thread do not wait for a busy line: they fail at once,
// without sending, like an exchange that got no answer. For the poll ticks, which come again soon
// and must not hold the window.
// True while a SkipBusyLine lives on this thread.
bool busyLineSkipped();

class SkipBusyLine {
 public:
  SkipBusyLine();
  ~SkipBusyLine();
  SkipBusyLine(const SkipBusyLine&) = delete;
  SkipBusyLine& operator=(const SkipBusyLine&) = delete;
};

}  // namespace device
