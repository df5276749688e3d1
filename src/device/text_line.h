#pragma once
// The text-line transport of the stepper-drive controller: one request line, one answer line,
// both ended by a carriage return. No header, no CRC, no echo check, no retry.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/line_discipline.h"
#include "platform/serial.h"

namespace device {

// A NUL-terminated text: a request with its final carriage return, or an answer line without
// it (empty after every failure). Big enough for either.
struct LineBlock {
  char text[kLineRequestMax + 1];
};

// The request a command sends and the block its answer line goes into.
struct LineRequest {
  const LineBlock& request;
  LineBlock& answer;
};

// Writes the request text (up to its NUL) within 100 ms. Its length, or -1 when fewer bytes went
// out (after a pause of as many milliseconds as the text has characters).
int sendLine(platform::SerialHandle handle, const LineBlock& request);
// Reads an answer line into the block, each byte within sentCount + 100 ms and the whole line
// within that, the longest line's time at 19200 baud and 100 ms. 0 a line arrived;
// -1 a byte did not (time-out or read error); -2 the line is longer than kLineAnswerMax. The
// text is empty after a failure.
int readLine(platform::SerialHandle handle, LineBlock& answer, int sentCount);
// The reading of readLine with a per-byte time-out of the caller's choosing (the name probe of
// the other program uses it too). The text is NUL-terminated within the block in any case.
int receiveLine(platform::SerialHandle handle, LineBlock& answer, uint32_t byteTimeoutMs);
// Reads bytes one by one, each within byteTimeoutMs, into buffer until `end` arrives at position
// endFrom or later (it is not stored); length is the count stored. All of them must arrive
// within byteTimeoutMs, the time of a full buffer and one more byte at 19200 baud, and 100 ms;
// past that a byte counts as not arrived. 0; -1 a byte did not arrive;
// -2 a byte arrived with the buffer full (without waiting for the rest). A failure leaves the line
// busy (line_discipline.h). Shared by the line transport and the probes for the other kind of
// controller.
int receiveUntil(platform::SerialHandle handle, std::span<uint8_t> buffer, uint8_t end, std::size_t endFrom,
                 uint32_t byteTimeoutMs, std::size_t& length);
// How long receiveUntil may take at most with a buffer of that size: what a request may wait for
// a quiet line.
uint32_t answerSpanMs(std::size_t bufferSize, uint32_t byteTimeoutMs);
// Clears the line (a busy one gives kResultTransferError with nothing sent, see line_discipline.h),
// sends the request and reads the answer: kResultOk, kResultTransferError, or
// kResultPortNotOpen (nothing sent, the answer block untouched).
uint8_t exchangeLine(platform::SerialHandle handle, LineRequest request);
// exchangeLine for a request whose answer is a free text that may be longer than a line carries
// (the WiFi module's): such an answer gives kResultOk with its first kLineAnswerMax characters in
// the block and `beginning` set. The line treats it as any over-long answer: out of step, busy
// until its rest has come, so the next request proves the line first.
uint8_t exchangeTextLine(platform::SerialHandle handle, LineRequest request, bool& beginning);
// For a poll tick, which comes again soon: false when a request would go into answers still coming
// or owed, and nothing may be sent now (the tick sends nothing and counts for nothing); the lines
// that came are taken first (collectLateAnswers). A line busy past an answer's whole time is no
// such wait: true, and the exchange fails.
bool tickMaySend(platform::SerialHandle handle);
// Proves the line in step now, whatever its state: the proof request goes out on a purged line and
// its answer must be the very next line, none dropped before it. kResultOk then: the answers read
// just before on this line were their requests' own. Otherwise the line is out of step.
uint8_t confirmLineInStep(platform::SerialHandle handle);
// The answer of the last exchange does not fit its request: it is taken for an earlier request's,
// the line goes out of step and the request's own answer is owed.
void rejectAnswer(platform::SerialHandle handle);

// True when every character of the text may travel inside a request line: printable ASCII only.
// A carriage return, line feed or other control character would end the line early and send the
// rest as a request of its own.
bool isSendableText(std::string_view text);

}  // namespace device
