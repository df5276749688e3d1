#pragma once
// Whether a text line is in step: the next answer line that comes is the answer to the next
// request. The stepper-drive controller answers every request with one line, in order, and no
// line names the request it answers. After an exchange that failed once its request was out (no
// answer, a broken or over-long one, a line that cannot be its own), that request's answer may
// still come, and at any time: it is owed. The name request goes first then, and only the
// controller's name, come back as its answer, puts the line back in step: every earlier answer
// has then come and gone, and the lines before the name are dropped. Since a late answer to an
// earlier name request would pass for that proof, the proof waits while one of those is owed
// (until it came, or is so old that it counts as lost).
//
// The state is kept per open handle, and per port number while the port is closed: a port closed
// and opened again, as each pass of the device search does, still waits for what it owes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/serial.h"

namespace device {

// The request that proves the line in step, and the answer that proves it.
inline constexpr std::string_view kStepRequest = "12\r";
inline constexpr std::string_view kStepAnswer = "Ducta10stp";

// An answer that has not come this long after its request is taken as lost.
inline constexpr uint32_t kAnswerLostMs = 1500;

// A request went out and its answer did not come (or did not come whole): it is owed.
void noteAnswerOwed(platform::SerialHandle handle, bool stepRequest);
// Something came or happened that the line cannot account for: out of step, nothing owed.
void noteOutOfStep(platform::SerialHandle handle);
// An answer line came while the line is out of step: it settles what it can be the answer to.
// The name settles the oldest owed name request (the requests before it got no answer); another
// line the oldest owed request when that is not a name request.
void noteLateAnswer(platform::SerialHandle handle, std::string_view line);
// True while the answer to a name request is owed; answers owed longer than kAnswerLostMs are
// dropped first.
bool nameAnswerOwed(platform::SerialHandle handle);
// How many answers are owed.
std::size_t answersOwed(platform::SerialHandle handle);
// The name came back as the answer to the name request, with nothing owed.
void noteInStep(platform::SerialHandle handle);
bool lineInStep(platform::SerialHandle handle);

// The port numbered portNumber was opened as handle: what the port still owes applies to it. A
// port opened is out of step until the name came back: the controller may still be answering a
// request made before.
void resumeLineStep(platform::SerialHandle handle, int32_t portNumber);
// The handle is closed: what it owes stays with its port number.
void parkLineStep(platform::SerialHandle handle, int32_t portNumber);

}  // namespace device
