// Each stepper command's request on the wire and the parsing of its answer, against a far end
// the test plays: answers that fit their request, and answers that do not (short, long,
// malformed, a value beyond its field), which fail the exchange.

#include "device/stepper_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "line_peer.h"

namespace {

using namespace line_test;
using namespace device::stepper;
using device::kResultOk;
using device::kResultPortNotOpen;
using device::kResultTransferError;

// The fixture is LinePeer unchanged. Its serveOne and serve play the far end of the line: they
// feed back the given answers and return the requests the code wrote.
class StepperCommands : public LinePeer {};

// One command: what it sends, the answer it gets, and what it must then hold.
struct Case {
  // The label SCOPED_TRACE shows when an expectation in this case fails.
  const char* what;
  // Runs the command under test and returns its result code.
  std::function<uint8_t()> call;
  // The exact text the command must write, line end included.
  std::string request;
  std::string answer;
  // Runs after the exchange to check the records and outputs it filled.
  std::function<void()> check;
};

// Each case runs against a cleared StepperInfo and DeviceSettings, so a check sees only what that
// one exchange wrote. Every case given here must succeed.
void run(StepperCommands& test, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepperInfo = {};
    DeviceSettings = {};
    uint8_t result = 0xFF;
    // serveOne answers with c.answer while the call runs, and it returns what the call wrote,
    // which must match the request exactly.
    EXPECT_EQ(test.serveOne(c.answer, [&] { result = c.call(); }), c.request);
    EXPECT_EQ(result, kResultOk);
    c.check();
  }
}

// The out-parameters are shared by all cases. Each check reads them right after its own exchange,
// so a later case overwriting them does no harm.
TEST_F(StepperCommands, ReadTheControllerState) {
  uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  uint16_t w1 = 0, w3 = 0, w4 = 0;
  int16_t position = 0;
  std::string text = "old";
  run(*this, {
      {"status", [] { return devGetStatus(); }, "10\r", "f0 1 2 3\r", [] { EXPECT_EQ(StepperInfo.machineState, 0xF0); }},
      // The values the program does not use may be left out.
      {"status, its first value only", [] { return devGetStatus(); }, "10\r", "70\r",
       [] { EXPECT_EQ(StepperInfo.machineState, 0x70); }},
      {"status, two values", [] { return devGetStatus(); }, "10\r", "80 0\r",
       [] { EXPECT_EQ(StepperInfo.machineState, 0x80); }},
      {"fault", [&] { return devGetFault(&b1, &b2, &w1); }, "11\r", "28 3 8001\r",
       [&] {
         // The fault answer fills both the cached record and the caller's outputs: 0x28, 3 and the
         // 16-bit 0x8001.
         EXPECT_EQ(StepperInfo.faultGroup, 0x28);
         EXPECT_EQ(StepperInfo.faultNumber, 3);
         EXPECT_EQ(StepperInfo.driverFault, 0x8001);
         EXPECT_EQ(b1, 0x28);
         EXPECT_EQ(b2, 3);
         EXPECT_EQ(w1, 0x8001);
       }},
      {"name", [&] { return devGetName(text); }, "12\r", "Ducta10stp\r",
       [&] {
         EXPECT_EQ(text, "Ducta10stp");
         EXPECT_EQ(StepperInfo.deviceName, "Ducta10stp");
         // The name must match exactly: in the next case a trailing blank in the answer already
         // makes isDucta10stp false.
         EXPECT_TRUE(isDucta10stp());
       }},
      {"name with a blank", [&] { return devGetName(text); }, "12\r", "Ducta10stp \r",
       [&] { EXPECT_FALSE(isDucta10stp()); }},
      {"firmware version", [&] { return devGetFirmwareVersion(text); }, "13\r", "V2.01 <b>x</b>\r",
       [&] {
         // The version text is taken whole, blanks and markup included.
         EXPECT_EQ(text, "V2.01 <b>x</b>");
         EXPECT_EQ(StepperInfo.firmwareVersion, "V2.01 <b>x</b>");
       }},
      {"inputs and outputs", [&] { return devGetInputsOutputs(&b1, &b2, &b3, &b4); }, "15\r", "81 2 c3 1\r",
       [&] {
         // The four bytes come back raw, in answer order.
         EXPECT_EQ(b1, 0x81);
         EXPECT_EQ(b2, 2);
         EXPECT_EQ(b3, 0xC3);
         EXPECT_EQ(b4, 1);
       }},
      {"position and voltage", [&] { return devGetPositionVoltage(&w1, &position, &w3, &w4); }, "16\r",
       "7 fffb 1 5dc0\r",
       [&] {
         // 0xfffb is the 16-bit value -5. Scaled by 3/8 it is -1.875, which reads as -1, truncated
         // toward zero. 0x5dc0 is 24000.
         EXPECT_EQ(StepperInfo.position, -1);
         EXPECT_EQ(StepperInfo.noWifi, 1);
         EXPECT_EQ(StepperInfo.supplyVoltage, 24000);
         EXPECT_EQ(w1, 7);
         EXPECT_EQ(position, -1);
         EXPECT_EQ(w3, 1);
         EXPECT_EQ(w4, 24000);
       }},
      {"position 100 steps", [] { return devGetPositionVoltage(); }, "16\r", "0 64 0 0\r",
       [] {
         // 0x64 is 100, and 100 * 3 / 8 = 37.5 is kept as 37. A call with no outputs still fills
         // the record.
         EXPECT_EQ(StepperInfo.position, 37);
         EXPECT_EQ(StepperInfo.supplyVoltage, 0);
       }},
      {"encoder", [&] { return devGetEncoder(&b1, &position); }, "32\r", "3 1234 fff8\r",
       [&] {
         // 0xfff8 is -8 and scales to -3. That value goes to both the output and the cached
         // position; the middle value 0x1234 is not checked.
         EXPECT_EQ(b1, 3);
         EXPECT_EQ(position, -3);
         EXPECT_EQ(StepperInfo.position, -3);
       }},
      {"restart", [] { return devRestart(); }, "17 82\r", "\r", [] {}},
  });
}

// As above, the outputs are shared and each check reads them right after its own exchange.
TEST_F(StepperCommands, ReadAndSetTheSettings) {
  uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  uint16_t w1 = 0, w2 = 0, w3 = 0;
  uint32_t l1 = 0, l2 = 0, l3 = 0;
  run(*this, {
      {"display", [&] { return devGetDisplay(&b1, &b2, &b3, &b4); }, "20\r", "80 2 6 1\r",
       [&] {
         // The display answer fills all four cached fields, and the outputs get the same bytes.
         EXPECT_EQ(DeviceSettings.displayContrast, 0x80);
         EXPECT_EQ(DeviceSettings.displaySeparator, 2);
         EXPECT_EQ(DeviceSettings.displayInformation, 6);
         EXPECT_EQ(DeviceSettings.displayLock, 1);
         EXPECT_EQ(b1, 0x80);
         EXPECT_EQ(b4, 1);
       }},
      {"display contrast 0 goes as 1", [] { return devSetDisplay(0, 1, 2); }, "20 1 1 2\r", "1 1 2 0\r",
       [] {
         // Contrast 0 is sent as 1 and 255 as fe, so the sent contrast stays within 1 to 254. The
         // cache then takes what the answer reports, not the value that was asked for.
         EXPECT_EQ(DeviceSettings.displayContrast, 1);
         EXPECT_EQ(DeviceSettings.displaySeparator, 1);
         EXPECT_EQ(DeviceSettings.displayInformation, 2);
         EXPECT_EQ(DeviceSettings.displayLock, 0);
       }},
      {"display contrast 255 goes as fe", [] { return devSetDisplay(255, 0, 6); }, "20 fe 0 6\r", "fd 0 6 1\r",
       [] {
         // The answer's fd, not the requested fe, is what the cache keeps, together with the
         // answer's lock of 1.
         EXPECT_EQ(DeviceSettings.displayContrast, 0xFD);
         EXPECT_EQ(DeviceSettings.displayLock, 1);
       }},
      {"start mode", [&] { return devGetStartMode(b1); }, "30\r", "1 1f4\r",
       [&] {
         // Request 30 answers the edge and the shift together. devGetStartMode returns the edge
         // and caches the shift, 0x1f4 = 500.
         EXPECT_EQ(b1, 1);
         EXPECT_EQ(DeviceSettings.startShift, 500);
       }},
      {"shift", [&] { return devGetShift(w1); }, "30\r", "0 64\r",
       [&] {
         // devGetShift sends the same request 30; it returns the shift and caches the edge.
         EXPECT_EQ(w1, 100);
         EXPECT_EQ(DeviceSettings.startEdge, 0);
       }},
      {"suppression", [&] { return devGetSuppression(b1, b2); }, "31\r", "2 1\r",
       [&] {
         EXPECT_EQ(b1, 2);
         EXPECT_EQ(b2, 1);
       }},
      {"suppression set", [] { return devSetSuppression(1, 0); }, "31 1 0\r", "1 0\r", [] {}},
      {"signal light", [&] { return devGetSignalLight(b1, b2); }, "40\r", "23 8\r",
       [&] {
         // The two masks come back raw: 0x23 and 0x08.
         EXPECT_EQ(b1, 0x23);
         EXPECT_EQ(b2, 0x08);
       }},
      {"signal light set, upper case", [] { return devSetSignalLight(0x2A, 0x1F); }, "40 2A 1F\r", "\r", [] {}},
      {"stop output", [&] { return devGetEnableOutput(b1); }, "41\r", "1c\r", [&] { EXPECT_EQ(b1, 28); }},
      {"stop output, blanks around and upper case", [&] { return devGetEnableOutput(b1); }, "41\r", " 3F \r",
       [&] { EXPECT_EQ(b1, 63); }},
      {"stop output set", [] { return devSetEnableOutput(0x3C); }, "41 3C\r", "\r", [] {}},
      {"counter increment", [&] { return devGetCounterIncrement(b1); }, "51\r", "a\r", [&] { EXPECT_EQ(b1, 10); }},
      {"counter increment set", [] { return devSetCounterIncrement(0xB); }, "51 B\r", "\r", [] {}},
      {"user counter reset", [] { return devResetUserCounter(); }, "52 55\r", "0\r", [] {}},
      {"cycle time", [&] { return devGetCycleTime(&w1, &w2, &w3); }, "60\r", "12c 100 1f4\r",
       [&] {
         // The last, minimum and maximum times come from 0x12c, 0x100 and 0x1f4, that is 300, 256
         // and 500.
         EXPECT_EQ(DeviceSettings.cycleTimeLast, 300);
         EXPECT_EQ(DeviceSettings.cycleTimeMin, 256);
         EXPECT_EQ(DeviceSettings.cycleTimeMax, 500);
         EXPECT_EQ(w3, 500);
       }},
      {"cycle time reset", [] { return devResetCycleTime(); }, "60 52\r", "0 0 0\r",
       [] { EXPECT_EQ(DeviceSettings.cycleTimeMax, 0); }},
      {"drive", [&] { return devGetDrive(&b1, &b2, &b3); }, "61\r", "78 10 a0\r",
       [&] {
         // Stroke and maximum stroke arrive in steps and are cached in millimetres: 0x78 = 120
         // steps gives 45, and 0xa0 = 160 steps gives 60. The pause 0x10 stays raw at 16.
         EXPECT_EQ(DeviceSettings.stroke, 45);
         EXPECT_EQ(DeviceSettings.pause, 16);
         EXPECT_EQ(DeviceSettings.maxStroke, 60);
         EXPECT_EQ(b1, 45);
         EXPECT_EQ(b3, 60);
       }},
      {"drive set 45 mm", [] { return devSetDrive(45, 16); }, "61 78 10\r", "78 10 a0\r",
       [] {
         // Setting 45 mm sends 120 steps, 0x78, and the cache is refilled from the answer.
         EXPECT_EQ(DeviceSettings.stroke, 45);
         EXPECT_EQ(DeviceSettings.pause, 16);
         EXPECT_EQ(DeviceSettings.maxStroke, 60);
       }},
      {"drive set 10 mm", [] { return devSetDrive(10, 5); }, "61 1b 5\r", "1b 5 a0\r",
       [] {
         // 10 mm is 26.67 steps. It is sent rounded up as 27 = 0x1b, which reads back as 27 * 3 /
         // 8 = 10.
         EXPECT_EQ(DeviceSettings.stroke, 10);
         EXPECT_EQ(DeviceSettings.pause, 5);
         EXPECT_EQ(DeviceSettings.maxStroke, 60);
       }},
      {"speeds", [&] { return devGetSpeeds(l1, l2, l3, b1); }, "62\r", "14 50 1 2\r",
       [&] {
         // The first three values count in fifties: 0x14 = 20 gives 1000, 0x50 = 80 gives 4000,
         // and 1 gives 50. The step mode 2 stays raw. The set case below cuts 4049 to 80 units and
         // 49 to 0.
         EXPECT_EQ(l1, 1000u);
         EXPECT_EQ(l2, 4000u);
         EXPECT_EQ(l3, 50u);
         EXPECT_EQ(b1, 2);
       }},
      {"speeds set", [] { return devSetSpeeds(1000, 4049, 49, 4); }, "62 14 50 0 4\r", "\r", [] {}},
      {"accelerations", [&] { return devGetAccelerations(l1, l2); }, "63\r", "1d 1\r",
       [&] {
         // Accelerations count in thousands, so 0x1d = 29 gives 29000. The set case below sends
         // 1999 as 1, cut down.
         EXPECT_EQ(l1, 29000u);
         EXPECT_EQ(l2, 1000u);
       }},
      {"accelerations set", [] { return devSetAccelerations(29000, 1999); }, "63 1d 1\r", "\r", [] {}},
      {"currents", [&] { return devGetCurrents(b1, b2, b3, b4); }, "64\r", "14 5 23 ff\r",
       [&] {
         // Currents pass as raw bytes both ways, so 0x14 is 20 and 0xff is 255.
         EXPECT_EQ(b1, 20);
         EXPECT_EQ(b2, 5);
         EXPECT_EQ(b3, 35);
         EXPECT_EQ(b4, 255);
       }},
      {"currents set", [] { return devSetCurrents(20, 5, 35, 255); }, "64 14 5 23 ff\r", "\r", [] {}},
  });
}

// A set answer that leaves out values takes the values sent for them; one that was not sent reads 0.
TEST_F(StepperCommands, ASetAnswerWithFewerValuesKeepsTheValuesSent) {
  run(*this, {
      {"display set answered without the lock", [] { return devSetDisplay(200, 1, 2); }, "20 c8 1 2\r",
       "c8 1 2\r",
       [] {
         // The answer omits the lock, so the lock reads 0 from the cleared record while the other
         // three values come from the answer.
         EXPECT_EQ(DeviceSettings.displayContrast, 200);
         EXPECT_EQ(DeviceSettings.displaySeparator, 1);
         EXPECT_EQ(DeviceSettings.displayInformation, 2);
         EXPECT_EQ(DeviceSettings.displayLock, 0);
       }},
      {"display set answered with the contrast only", [] { return devSetDisplay(255, 2, 6); }, "20 fe 2 6\r",
       "fd\r",
       [] {
         // Only the contrast came back, 0xfd; separator and information keep the 2 and 6 that were
         // sent.
         EXPECT_EQ(DeviceSettings.displayContrast, 0xFD);
         EXPECT_EQ(DeviceSettings.displaySeparator, 2);
         EXPECT_EQ(DeviceSettings.displayInformation, 6);
       }},
      {"start set answered with the edge only",
       [] {
         // devSetStartMode sends the edge together with the cached shift. That is why the cache is
         // primed before the call, and why the request carries 4d.
         DeviceSettings.startShift = 0x4D;
         return devSetStartMode(1);
       },
       "30 1 4d\r", "1\r",
       [] {
         // The answer gave only the edge, so the shift keeps its cached 0x4D.
         EXPECT_EQ(DeviceSettings.startEdge, 1);
         EXPECT_EQ(DeviceSettings.startShift, 0x4D);
       }},
      {"shift set answered with nothing",
       [] {
         // In the same way, devSetShift sends the cached edge, here 1.
         DeviceSettings.startEdge = 1;
         return devSetShift(500);
       },
       "30 1 1f4\r", "\r",
       [] {
         // An empty answer leaves both values as they were sent.
         EXPECT_EQ(DeviceSettings.startEdge, 1);
         EXPECT_EQ(DeviceSettings.startShift, 500);
       }},
      {"drive set answered with nothing", [] { return devSetDrive(45, 16); }, "61 78 10\r", "\r",
       [] {
         // With nothing in the answer, stroke and pause are the sent values. The maximum stroke,
         // which was never sent, reads 0 from the cleared record.
         EXPECT_EQ(DeviceSettings.stroke, 45);
         EXPECT_EQ(DeviceSettings.pause, 16);
         EXPECT_EQ(DeviceSettings.maxStroke, 0);
       }},
      {"drive set answered with the stroke only", [] { return devSetDrive(10, 5); }, "61 1b 5\r", " 1b \r",
       [] {
         // Blanks around the single value are accepted, and the pause keeps the 5 that was sent.
         EXPECT_EQ(DeviceSettings.stroke, 10);
         EXPECT_EQ(DeviceSettings.pause, 5);
       }},
  });
}

// Unlike run, this test clears no records. The first set reads the cached edge 1, and the second
// reads the shift 500 that the first one cached.
TEST_F(StepperCommands, SettingTheStartSendsTheOtherValueFromTheCache) {
  DeviceSettings.startEdge = 1;
  EXPECT_EQ(serveOne("1 1f4\r", [] { EXPECT_EQ(devSetShift(500), kResultOk); }), "30 1 1f4\r");
  EXPECT_EQ(DeviceSettings.startShift, 500);
  EXPECT_EQ(serveOne("0 1f4\r", [] { EXPECT_EQ(devSetStartMode(0), kResultOk); }), "30 0 1f4\r");
  EXPECT_EQ(DeviceSettings.startEdge, 0);
  EXPECT_EQ(DeviceSettings.startShift, 500);
}

// An answer that does not fit its request is another request's, or broken on the way: the
// exchange fails, nothing of it is kept, and the line is out of step until it is proved again.
TEST_F(StepperCommands, AnAnswerThatDoesNotFitItsRequestFailsTheExchange) {
  // The outputs start with marker values that every failing exchange must leave untouched; they
  // are checked after the loop.
  uint8_t b1 = 0xAB, b2 = 0xAB;
  uint16_t w1 = 0xABCD;
  uint32_t l1 = 0xABCDEF, l2 = 0xABCDEF, l3 = 0xABCDEF;
  uint32_t total = 0xABCDEF, userBase = 0xABCDEF;
  ResetStamp stamp{0xAB};
  // Each answer breaks one rule. Values must be bare hex with no prefix, sign, letters or trailing
  // text, and their count must fit. Each must fit its field: 0x2ab = 683 steps is 256 mm, one past
  // a byte. Ranges are enforced too: an edge of 2, a suppression mode of 3, a shift of 2, a
  // separator of 3, information of 7, a mask bit 0x40 and a step mode of 5 are all refused.
  const struct {
    const char* what;
    std::function<uint8_t()> call;
    std::string request;
    std::string answer;
  } cases[] = {
      {"not hex", [] { return devGetStatus(); }, "10\r", "status f0\r"},
      {"a hex prefix", [&] { return devGetEnableOutput(b1); }, "41\r", "0x1c\r"},
      {"a sign", [&] { return devGetCounterIncrement(b1); }, "51\r", "-1\r"},
      {"text behind the values", [&] { return devGetEnableOutput(b1); }, "41\r", "1c ok\r"},
      {"a letter glued to a value", [&] { return devGetSuppression(b1, b2); }, "31\r", "1 1g\r"},
      {"an empty line", [&] { return devGetCounterIncrement(b1); }, "51\r", "\r"},
      {"one value short", [] { return devGetFault(); }, "11\r", "28 3\r"},
      {"a status with one value too many", [] { return devGetStatus(); }, "10\r", "f0 1 2 3 4\r"},
      {"an empty status", [] { return devGetStatus(); }, "10\r", " \r"},
      {"one value too many", [] { return devGetFault(); }, "11\r", "28 3 8001 0\r"},
      {"two values for one", [&] { return devGetCounterIncrement(b1); }, "51\r", "1 2\r"},
      {"four bytes for two masks", [&] { return devGetSignalLight(b1, b2); }, "40\r", "1 2 3 4\r"},
      {"a value above its byte", [] { return devGetFault(); }, "11\r", "14 1ff 5\r"},
      {"a value above its word", [&] { return devGetShift(w1); }, "30\r", "1 10000\r"},
      {"a value above 32 bits", [] { return devGetEncoder(); }, "32\r", "0 100000000 0\r"},
      {"a stroke beyond a byte of mm", [] { return devGetDrive(); }, "61\r", "2ab 10 a0\r"},
      {"a start edge neither negative nor positive", [&] { return devGetStartMode(b1); }, "30\r", "23 8\r"},
      {"a suppression mode beyond high", [&] { return devGetSuppression(b1, b2); }, "31\r", "3 0\r"},
      {"a suppression shift neither off nor on", [&] { return devGetSuppression(b1, b2); }, "31\r", "1 2\r"},
      {"a separator beyond the point", [] { return devGetDisplay(); }, "20\r", "80 3 0 0\r"},
      {"information beyond the encoder", [] { return devGetDisplay(); }, "20\r", "80 1 7 0\r"},
      {"a signal light for a seventh state", [&] { return devGetSignalLight(b1, b2); }, "40\r", "23 48\r"},
      {"a stop output for a seventh state", [&] { return devGetEnableOutput(b1); }, "41\r", "5c\r"},
      {"a step mode beyond sixteenth", [&] { return devGetSpeeds(l1, l2, l3, b1); }, "62\r", "14 14 1 5\r"},
      {"counts short", [&] { return devGetCounters(total, stamp, userBase); }, "50\r", "1 2 0\r"},
      // A set answer may leave values out, but what it holds must fit.
      {"a display set answered with five values", [] { return devSetDisplay(200, 1, 2); }, "20 c8 1 2\r",
       "c8 1 2 0 0\r"},
      {"a start set answered with an edge neither way", [] { return devSetStartMode(1); }, "30 1 4d\r", "2\r"},
      {"a drive set answered with text", [] { return devSetDrive(45, 16); }, "61 78 10\r", "ok\r"},
      {"a cycle time reset answered short", [] { return devResetCycleTime(); }, "60 52\r", "0 0\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The records are filled with non-zero values so that a failure which zeroes them can be told
    // apart from one that leaves them. The copies are compared after the exchange.
    StepperInfo = {};
    StepperInfo.machineState = 0x70;
    StepperInfo.faultGroup = 9;
    StepperInfo.deviceName = "Ducta10stp";
    DeviceSettings = {};
    DeviceSettings.startEdge = 1;
    DeviceSettings.startShift = 77;
    DeviceSettings.stroke = 40;
    DeviceSettings.displayContrast = 9;
    DeviceSettings.cycleTimeMax = 300;
    const device::stepper::StepperInfoRecord info = StepperInfo;
    const device::stepper::DeviceSettingsRecord settings = DeviceSettings;
    // The line is marked in step first, so a false lineInStep afterwards shows that this failure
    // took it out of step.
    device::noteInStep(device::comPortHandle);
    uint8_t result = kResultOk;
    EXPECT_EQ(serveOne(c.answer, [&] { result = c.call(); }), c.request);
    // result starts at kResultOk, so this check needs the call to report the failure itself.
    EXPECT_EQ(result, kResultTransferError);
    EXPECT_EQ(StepperInfo, info);
    EXPECT_EQ(DeviceSettings, settings);
    EXPECT_FALSE(device::lineInStep(device::comPortHandle));
  }
  EXPECT_EQ(b1, 0xAB);
  EXPECT_EQ(b2, 0xAB);
  EXPECT_EQ(w1, 0xABCD);
  for (uint32_t kept : {l1, l2, l3, total, userBase}) EXPECT_EQ(kept, 0xABCDEFu);
  EXPECT_EQ(stamp, (ResetStamp{0xAB}));
  // The line is proved before the next request, and the answer that fits is taken.
  const auto seen = serve({"Ducta10stp\r", "1c\r"}, [&] { EXPECT_EQ(devGetEnableOutput(b1), kResultOk); });
  EXPECT_EQ(seen, (std::vector<std::string>{"12\r", "41\r"}));
  EXPECT_EQ(b1, 28);
}

TEST_F(StepperCommands, CountersAndTheirResetStamp) {
  uint32_t total = 0, userBase = 0;
  ResetStamp stamp{};
  const auto seen = serve({"1 2 0 3\r", "1903 b0e 509\r"}, [&] {
    EXPECT_EQ(devGetCounters(total, stamp, userBase), kResultOk);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"50\r", "53\r"}));
  // Request 50 returns two 16-bit pairs, high word first: 1 and 2 make 65538, and 0 and 3 make 3.
  // Request 53 returns three words, each split high byte first, so 0x1903 gives 25 and 3.
  EXPECT_EQ(total, 65538u);
  EXPECT_EQ(userBase, 3u);
  EXPECT_EQ(stamp, (ResetStamp{25, 3, 11, 14, 5, 9}));

  // The stamp's request fails: the counts are written, the stamp is not.
  const auto failing = serve({"0 7 0 1\r", ""}, [&] {
    // The second answer is empty, so the 53 exchange fails after the counts 7 and 1 were already
    // written.
    EXPECT_EQ(devGetCounters(total, stamp, userBase), kResultTransferError);
  });
  EXPECT_EQ(total, 7u);
  EXPECT_EQ(userBase, 1u);
  EXPECT_EQ(stamp, (ResetStamp{25, 3, 11, 14, 5, 9}));
}

TEST_F(StepperCommands, TheTotalCounterResetWritesItsStampThreeSecondsLater) {
  const auto start = std::chrono::steady_clock::now();
  const auto seen = serve({"0\r", "0\r"}, [] {
    EXPECT_EQ(devResetTotalCounter({25, 3, 11, 14, 5, 9}), kResultOk);
  });
  // After the 52 54 reset, the stamp goes out under 53, with each byte pair joined into one
  // upper-case hex word, the reverse of the read above. The elapsed time shows that the call waits
  // at least three seconds between the two requests.
  EXPECT_EQ(seen, (std::vector<std::string>{"52 54\r", "53 1903 B0E 509\r"}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
}

TEST_F(StepperCommands, AFailedExchangeLeavesOutputsAndRecords) {
  DeviceSettings.displayContrast = 9;
  StepperInfo.deviceName = "Ducta10stp";
  uint8_t contrast = 7, red = 1, green = 2;
  std::string name = "kept?";
  // The answers are, in turn, none at all, one without a line end, and a line of 60 digits; every
  // one of them fails.
  serveOne("", [&] { EXPECT_EQ(devGetDisplay(&contrast), kResultTransferError); });
  serveOne("Ducta10stp", [&] { EXPECT_EQ(devGetName(name), kResultTransferError); });  // no line end
  serveOne(std::string(60, '1') + "\r", [&] { EXPECT_EQ(devGetSignalLight(red, green), kResultTransferError); });
  EXPECT_EQ(contrast, 7);
  EXPECT_EQ(DeviceSettings.displayContrast, 9);
  // The name output is the only output that changes on failure.
  EXPECT_EQ(name, "");  // text buffers are emptied first
  EXPECT_EQ(StepperInfo.deviceName, "Ducta10stp");
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 2);
}

TEST_F(StepperCommands, NoPortReturnsAtOnceWithoutTraffic) {
  // With the handle invalid, every command returns kResultPortNotOpen at once. The handle is
  // restored before lineQuiet so that the fixture can confirm nothing reached the line.
  const platform::SerialHandle port = device::comPortHandle;
  device::comPortHandle = platform::kInvalidSerialHandle;
  std::string text;
  uint8_t edge = 0;
  EXPECT_EQ(devGetStatus(), kResultPortNotOpen);
  EXPECT_EQ(devGetName(text), kResultPortNotOpen);
  EXPECT_EQ(devGetStartMode(edge), kResultPortNotOpen);
  EXPECT_EQ(devSetDrive(45, 10), kResultPortNotOpen);
  EXPECT_EQ(wifiQuery("ST.SSID", text), kResultPortNotOpen);
  EXPECT_FALSE(probeFramedController());
  device::comPortHandle = port;
  EXPECT_TRUE(lineQuiet());
}

TEST_F(StepperCommands, WifiTextsWithControlCharactersAreRefusedUnsent) {
  std::string result = "old";
  // The texts hold a carriage return, a line feed and an escape. The first would otherwise put 41
  // 0 on the line as a request of its own. wifiQuery still empties its result.
  for (const char* text : {"ST.SSID0 net\r41 0", "ST.KEY0 a\nb", "ST.SSID0 \x1b"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(devWifiSend(text), kResultTransferError);
    EXPECT_EQ(wifiQuery(text, result), kResultTransferError);
    EXPECT_EQ(result, "");
  }
  EXPECT_TRUE(lineQuiet());
}

TEST_F(StepperCommands, WifiSendCutsItsTextTo46Characters) {
  // The text is 9 + 40 = 49 characters; only the first 46 follow the E1 prefix.
  const std::string text = "ST.SSID0 " + std::string(40, 'n');
  EXPECT_EQ(serveOne("0\r", [&] { EXPECT_EQ(devWifiSend(text), kResultOk); }), "E1 " + text.substr(0, 46) + "\r");
}

TEST_F(StepperCommands, WifiQueryPollsUntilTheModuleAnswers) {
  std::string result;
  // E1 sends the query, then E0 polls. An empty answer and a lower-case ok are polled past, and
  // the result is what follows OK and its blank.
  const auto seen = serve({"0\r", "\r", "ok\r", "OK Workshop net\r"}, [&] {
    EXPECT_EQ(wifiQuery("ST.SSID", result), kResultOk);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"E1 ST.SSID\r", "E0\r", "E0\r", "E0\r"}));
  EXPECT_EQ(result, "Workshop net");
}

TEST_F(StepperCommands, WifiQueryGivesUpAfter500MsOfShortAnswers) {
  std::atomic<bool> done = false;
  std::string result = "old";
  const auto start = std::chrono::steady_clock::now();
  // The peer answers every request with OK:, which the query does not accept. It runs on its own
  // thread because wifiQuery blocks while polling, and the 100 ms read timeout lets it notice done
  // and stop.
  std::thread peer([&] {
    while (!done) {
      if (readRequest(std::chrono::milliseconds(100)).empty()) continue;
      pty_.write(bytes("OK:\r"));
    }
  });
  // The query keeps polling for at least 500 ms, then returns kResultWifiNoAnswer with the result
  // emptied.
  EXPECT_EQ(wifiQuery("ST.SSID", result), kResultWifiNoAnswer);
  done = true;
  peer.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(result, "");
}

TEST_F(StepperCommands, AnEmptyWifiQuerySendsNothing) {
  std::string result = "old";
  // An empty query returns kResultOk without writing anything.
  EXPECT_EQ(wifiQuery("", result), kResultOk);
  EXPECT_EQ(result, "");
  EXPECT_TRUE(lineQuiet());
}

TEST_F(StepperCommands, TheFramedProbeRecognisesBeltAndStampControllers) {
  // probeFramedController writes this fixed request and judges the answer. The peer checks that it
  // arrives within 5000 ms and then replies.
  const Bytes request{0x02, 0xD1, 0x02, 0x00, 0x5A, 0xF8, 0x03};
  const struct {
    const char* what;
    Bytes answer;
    bool found;
  } cases[] = {
      {"Ducta", {0x02, 0xE1, 0x02, 0x0A, 'D', 'u', 'c', 't', 'a', '1', '0', ' ', 'V', 0, 0x12, 0x34, 0x03}, true},
      {"Dedezivo", {0x02, 0xE1, 0x02, 0x11, 'D', 'e', 'd', 'e', 'z', 'i', 'v', 'o', 'D', 'i', 'v', 'i', 'd', 'o', '1',
                    '0', 0, 0x03, 0x03, 0x03}, true},
      {"another name", {0x02, 0xE1, 0x02, 0x05, 'O', 't', 'h', 'e', 'r', 0, 0x12, 0x34, 0x03}, false},
      {"an end byte before the name", {0x02, 0xE1, 0x03, 0x03, 'D', 'u', 'c', 't', 'a', 0x03}, true},
      {"name cut short", {0x02, 0xE1, 0x02, 0x04, 'D', 'u', 'c', 0x03}, false},
      {"no end", {0x02, 0xE1, 0x02, 0x05, 'D', 'u', 'c', 't', 'a'}, false},
      {"too long", Bytes(60, 'D'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool found = !c.found;
    std::thread peer([&] {
      EXPECT_EQ(pty_.read(request.size(), 5000), request);
      pty_.write(c.answer);
    });
    // The probe blocks waiting for the answer, so the peer must run on its own thread. It is
    // joined before the check so that its own expectations have finished.
    found = probeFramedController();
    peer.join();
    EXPECT_EQ(found, c.found);
  }
}

TEST(StepperUnits, StepsMillimetresSpeedsAndCurrents) {
  // Steps convert to millimetres as steps * 3 / 8, truncated toward zero for signed positions:
  // 0xfffb is -5 and gives -1, and 0x8000 is -32768 and gives -12288.
  EXPECT_EQ(positionToMm(0xFFFB), -1);
  EXPECT_EQ(positionToMm(0x64), 37);
  EXPECT_EQ(positionToMm(0x8000), -12288);
  EXPECT_EQ(stepsToMm(120), 45u);
  EXPECT_EQ(stepsToMm(27), 10u);
  // mmToSteps rounds up, turning 10 mm into 27 steps rather than 26. That is why the loop can
  // check that every millimetre from 0 to 255 survives the trip back.
  EXPECT_EQ(mmToSteps(45), 120u);
  EXPECT_EQ(mmToSteps(10), 27u);
  for (uint32_t mm = 0; mm <= 255; ++mm) EXPECT_EQ(stepsToMm(mmToSteps(mm)), mm) << mm;
  // Speeds use the same 3/8: 50 gives 18.75, which is cut to 18.
  EXPECT_EQ(speedMmPerSecond(1000), 375u);
  EXPECT_EQ(speedMmPerSecond(50), 18u);
  EXPECT_EQ(speedMmPerSecond(29000), 10875u);
  // Current is a share of 255: 20 is about 7.84 percent, and 255 is exactly 100.
  EXPECT_NEAR(currentPercent(20), 7.8, 0.05);
  EXPECT_NEAR(currentPercent(255), 100.0, 1e-9);
}

}  // namespace
