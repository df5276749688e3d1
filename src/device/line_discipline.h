#pragma once
// The rules of the line: may a request go out now, and is the line that comes next its answer.
// One state per port, for both protocols; the text line of the stepper-drive controller also
// keeps whether it is in step.
//
// Busy until quiet. After an exchange that ended while answer bytes may still be on their way (a
// deadline, a broken line, a frame that failed its check), and on a port just opened (the
// controller may still be answering a request made before the port was closed), the line is
// busy until no byte has come for the quiet time, counted from the last byte that came: a port
// that stayed silent through the reader's whole wait is quiet at once, one still sending is
// waited out. What comes meanwhile is dropped. No request goes out on a busy line: it would go
// into the tail of the last answer.
//
// In step (the text line). The controller answers every request with one line, in order, and no
// line names the request it answers. After an exchange that failed before any byte of its answer
// came, that answer may still come, at any time: it is owed (until it came, or is so old that it
// counts as lost). An answer that came broken is not owed, but the line is out of step: a request
// that goes out then first proves the line with a request whose answer cannot be mistaken for any
// answer still owed (the name, or the firmware version while a name answer is owed), dropping
// the lines before it; that answer puts the line back in step. A line in step that finds a line
// waiting before a request (more than the line feed some firmware adds) goes out of step: a line
// came that no request accounts for.
//
// A handle is out of step until proved; its step survives the port's close under its number, so
// that a port closed and opened again, as each pass of the device search does, still knows what
// it owes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/serial.h"

namespace device {

// The shortest byte time-out of an answer: the line is quiet once no byte has come for this long.
inline constexpr uint32_t kLineQuietMs = 100;
// An answer that has not come this long after its request is taken as lost.
inline constexpr uint32_t kAnswerLostMs = 1500;
// A controller asked all along that gave no answer in its time for this long answers only late.
// Late answers now and then cost less: once every owed answer came the line is in step again and
// the next request is answered in its time, and three answers in a row each held back for
// kAnswerLostMs, with what queues behind them, take about 5 s.
inline constexpr uint32_t kOnlyLateMs = 6000;

// The name request and the one answer that proves the line by it.
inline constexpr std::string_view kStepRequest = "12\r";
inline constexpr std::string_view kStepAnswer = "Ducta10stp";
// The firmware version request, the proof while a name answer is owed.
inline constexpr std::string_view kVersionRequest = "13\r";
// The request that fetches the WiFi module's answer: the one answer that is a free text.
inline constexpr std::string_view kWifiReceiveRequest = "E0\r";
// Longest request text (its carriage return included) and longest answer line (without it).
inline constexpr std::size_t kLineRequestMax = 50;
inline constexpr std::size_t kLineAnswerMax = 49;

// The port.
// The port numbered portNumber was opened as handle: busy for the quiet time, out of step, owing
// what the port owed when it was closed.
void openLine(platform::SerialHandle handle, int32_t portNumber);
// The handle is closed: what it owes stays with its port number, the rest goes.
void closeLine(platform::SerialHandle handle, int32_t portNumber);
// A byte came on the line (every read of the port says so).
void noteByteCame(platform::SerialHandle handle);
// A request went out on the line (every line sent says so); how many did since the port was opened.
// Tells a caller whether its exchange sent anything at all.
void noteRequestSent(platform::SerialHandle handle);
uint64_t requestsSent(platform::SerialHandle handle);

// Busy until quiet.
// Answer bytes may still come: busy until no byte has come for quietMs, at least the byte time-out
// of the reader that gave up.
void markLineBusy(platform::SerialHandle handle, uint32_t quietMs = kLineQuietMs);
// Without waiting: drops what has come since the last look and tells whether the quiet time has
// passed since the last byte. A failing read counts as busy.
bool lineQuietNow(platform::SerialHandle handle);
// Waits until the line is quiet, at most maxWaitMs, dropping what comes. True when it is.
bool waitLineQuiet(platform::SerialHandle handle, uint32_t maxWaitMs);
// What every request does first: on a quiet line purge the port and say true. On a busy one wait
// for quiet within the request's own deadline (its answer's, deadlineMs), or, on a thread where a
// SkipBusyLine lives, say false at once; false means nothing may be sent.
bool clearLineForRequest(platform::SerialHandle handle, uint32_t deadlineMs);
// On a quiet line: drops what waits before a request; true when that was more than the line feed
// some firmware adds after an answer's end. The line is then busy from now.
bool strayBytesWaiting(platform::SerialHandle handle);
// Without waiting: while answers are owed, the lines that came settle them (noteLateAnswer); when
// every owed answer came so and nothing else, the line is in step again and no longer busy. Bytes
// of a line still coming keep it busy. Busy and quiet lines alike: owed answers are not waited out.
void collectLateAnswers(platform::SerialHandle handle);
// True when the line has been busy for longer than ms without a break.
bool busyLongerThan(platform::SerialHandle handle, uint32_t ms);

// While one lives, requests made on this thread do not wait for a busy line: they fail at once,
// without sending, like an exchange that got no answer. For the poll ticks, which come again soon
// and must not hold the window.
class SkipBusyLine {
 public:
  SkipBusyLine();
  ~SkipBusyLine();
  SkipBusyLine(const SkipBusyLine&) = delete;
  SkipBusyLine& operator=(const SkipBusyLine&) = delete;
};
// True while a SkipBusyLine lives on this thread.
bool busyLineSkipped();

// In step (the text line).
// What an answer can be told by: the name, the firmware version, a list of hex values, or another
// text (the WiFi module's line).
enum class AnswerKind { Name, Version, Values, Text };
AnswerKind answerKindOf(std::string_view request);
// A request that proves the line, by its answer.
enum class Proof { Name, Version, None };
std::string_view proofRequest(Proof proof);

// A request went out and no byte of its answer came: it is owed.
void noteAnswerOwed(platform::SerialHandle handle, AnswerKind kind);
// Something came or happened that the line cannot account for: out of step.
void noteOutOfStep(platform::SerialHandle handle);
// An answer line came while the line is out of step: it settles what it can be the answer to (the
// oldest owed answer of its kind, and those owed before it, which were lost; a firmware version
// once known only by its text). A line that settles nothing is stray: then only a proof brings the
// line back in step.
void noteLateAnswer(platform::SerialHandle handle, std::string_view line);

// Is the controller there. Every failed exchange (nothing came, or no answer of its own) starts
// the count of the controller's silence unless it runs; every answer taken ends it, and so does a
// pause longer than kAnswerLostMs in which nobody asked (a dialog was open, say). An answer in its
// time (noteAnsweredInTime) starts the count of lateness again; so does such a pause.
void noteAsked(platform::SerialHandle handle);
void noteUnanswered(platform::SerialHandle handle);
// Exchanges went on failing for kAnswerLostMs with no answer in between: a controller that
// answers within that time, however late, is there, and one whose answers were lost is asked
// again before it counts as gone. False for a port that is not open: nothing was asked.
bool controllerGone(platform::SerialHandle handle);
// A request's own answer came, its first byte within the time its request waits for one (not
// behind an answer owed): the controller answers in its time.
void noteAnsweredInTime(platform::SerialHandle handle);
// The answer last noted so was not its request's after all (its values did not fit).
void takeBackAnsweredInTime(platform::SerialHandle handle);
// The one rule of a controller that does not answer: asked all along, it gave no answer at all for
// kAnswerLostMs (silent, or another device talking in its place: controllerGone), or none in its
// time for kOnlyLateMs (every answer late). False for a port that is not open.
bool controllerNotAnswering(platform::SerialHandle handle);
// Changes each time the line leaves step: an answer read in step with mark m stands as long as
// stillInStepSince(m) holds, which also takes bytes waiting on the line (a line broken apart, a
// line of another device) as leaving step.
uint64_t stepMark(platform::SerialHandle handle);
bool stillInStepSince(platform::SerialHandle handle, uint64_t mark);
// How many answers are owed; answers owed longer than kAnswerLostMs are dropped first.
std::size_t answersOwed(platform::SerialHandle handle);
// The proof whose answer no owed answer can be mistaken for: the name while none is owed, else the
// firmware version while none of it is owed and it can be told from every answer owed (once known,
// by its text; before, by its shape, which the WiFi module's line may share). None when neither.
Proof usableProof(platform::SerialHandle handle);
// True when the line is the answer of that proof.
bool provesLine(platform::SerialHandle handle, Proof proof, std::string_view line);
// The proof's answer came: every answer owed before it has come or is lost; in step, nothing owed.
void noteInStep(platform::SerialHandle handle);
bool lineInStep(platform::SerialHandle handle);
// False when the line cannot be the answer to a request of that kind: the name or the known
// firmware version to another request, a value list to the name or the firmware version request.
bool answerTellsItsRequest(platform::SerialHandle handle, AnswerKind kind, std::string_view line);
// An answer came in step: it settles the owed answer it may be (a name, a version) and those owed
// before that one, or else all of them. A firmware version is kept to prove the line by later.
void noteAnswerInStep(platform::SerialHandle handle, AnswerKind kind, std::string_view line);
// The version kept did not prove the line (new firmware, say): it is told by its shape again.
void forgetVersion(platform::SerialHandle handle);

}  // namespace device
