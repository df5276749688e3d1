// The setting and counter commands on the wire against a simulated controller.

#include "device/setting_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "command_fixture.h"
#include "device/device_settings.h"
#include "device/memory_commands.h"
#include "support/pty_pair.h"

namespace {

using command_test::Bytes;
using command_test::CommandsOnLine;
using devsim::Frame;
using testsupport::ScopedEnv;

using SettingCommands = CommandsOnLine;

// Copies every character as one byte, embedded NULs and 0xFF characters included, so that expected
// fields with terminators or erased bytes can be built from string literals.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- settings kept in memory ----

TEST_F(SettingCommands, MemorySettingsAreWrittenAsStored) {
  // Each case pairs a setter with the address it writes and the single byte expected there. The
  // two stop output cases show that the stored byte is not always the argument: 28 leaves 0xFF,
  // and 0x03 is stored as 0xE0.
  const struct {
    const char* what;
    std::function<uint8_t()> set;
    uint16_t address;
    uint8_t stored;
  } cases[] = {
      {"device type", [] { return device::devSetDeviceType(1, 16, 2); }, 0x2000, 2},
      {"start edge", [] { return device::devSetStartMode(1, 16, 1); }, 0x2080, 1},
      {"sleep time", [] { return device::devSetSleepMode(1, 16, 30); }, 0x2180, 30},
      {"counter increment", [] { return device::devSetCounterIncrement(1, 16, 5); }, 0x2900, 5},
      {"stop output, factory mask", [] { return device::devSetEnableOutput(1, 16, 28); }, 0x2C00, 0xFF},
      {"stop output", [] { return device::devSetEnableOutput(1, 16, 0x03); }, 0x2C00, 0xE0},
  };
  // Each setting goes out as one memory write (command 5) of one byte. forget() between cases
  // keeps each case's requests apart, so requests().back() belongs to the current setter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(), device::kResultOk);
    EXPECT_EQ(controller().readMemory(c.address, 1), Bytes{c.stored});
    // The frame data is the address low byte first, then the value. For the last case that is
    // 0x00, 0x2C, 0xE0.
    EXPECT_EQ(requests().back(),
              (Frame{0xD1, 5, {static_cast<uint8_t>(c.address & 0xFF), static_cast<uint8_t>(c.address >> 8), c.stored}}));
    forget();
  }
}

// Reads turn the stored byte into a value. For example, an erased sleep byte (255) reads as 3, an
// increment of 0 or 255 reads as 1, and any start edge byte other than 1 reads as 0. An erased
// stop output reads as 28 and 0xE3 reads as 0, while the device type is handed out unchanged, even
// 0xFF.
TEST_F(SettingCommands, MemorySettingsReadWithTheirConversions) {
  // Every case's lambda captures this one variable by reference. It is set to 0xEE before each
  // call, so a getter that wrote nothing would fail the comparison.
  uint8_t out = 0;
  const struct {
    const char* what;
    std::function<uint8_t()> get;
    uint16_t address;
    uint8_t stored;
    uint8_t value;
  } cases[] = {
      {"device type", [&] { return device::devGetDeviceType(1, 16, out); }, 0x2000, 0xFF, 0xFF},
      {"device type", [&] { return device::devGetDeviceType(1, 16, out); }, 0x2000, 1, 1},
      {"start edge positive", [&] { return device::devGetStartMode(1, 16, out); }, 0x2080, 1, 1},
      {"start edge other", [&] { return device::devGetStartMode(1, 16, out); }, 0x2080, 2, 0},
      {"start edge erased", [&] { return device::devGetStartMode(1, 16, out); }, 0x2080, 0xFF, 0},
      {"sleep time", [&] { return device::devGetSleepMode(1, 16, out); }, 0x2180, 12, 12},
      {"sleep time erased", [&] { return device::devGetSleepMode(1, 16, out); }, 0x2180, 255, 3},
      {"sleep time off", [&] { return device::devGetSleepMode(1, 16, out); }, 0x2180, 0, 0},
      {"increment", [&] { return device::devGetCounterIncrement(1, 16, out); }, 0x2900, 7, 7},
      {"increment 0", [&] { return device::devGetCounterIncrement(1, 16, out); }, 0x2900, 0, 1},
      {"increment erased", [&] { return device::devGetCounterIncrement(1, 16, out); }, 0x2900, 255, 1},
      {"stop output erased", [&] { return device::devGetEnableOutput(1, 16, out); }, 0x2C00, 0xFF, 28},
      {"stop output", [&] { return device::devGetEnableOutput(1, 16, out); }, 0x2C00, 0xE3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The byte is placed straight into the simulated memory, so the only traffic recorded is the
    // getter's own.
    controller().writeMemory(c.address, Bytes{c.stored});
    out = 0xEE;
    ASSERT_EQ(c.get(), device::kResultOk);
    EXPECT_EQ(out, c.value);
    // Every one of these getters reads exactly one byte: command 4 with the address low byte, high
    // byte and length 1.
    EXPECT_EQ(requests().back(),
              (Frame{0xD1, 4, {static_cast<uint8_t>(c.address & 0xFF), static_cast<uint8_t>(c.address >> 8), 1}}));
    forget();
  }
}

// The language name takes a 20-byte field at 0x2980. Shorter names are padded with zeros. Longer
// ones are cut to 19 bytes plus a terminator, as the 25-character case shows. An embedded NUL ends
// the name, so "Fr\0xx" stores only "Fr".
TEST_F(SettingCommands, DisplayLanguageNameFitsItsTwentyByteField) {
  const struct {
    std::string text;
    Bytes field;
  } cases[] = {
      {"Deutsch", [] { Bytes f = bytesOf("Deutsch"); f.resize(20, 0); return f; }()},
      {std::string(25, 'L'), [] { Bytes f(19, 'L'); f.push_back(0); return f; }()},
      // The launcher's "built-in English" marker: twenty 0xFF bytes, without a terminator.
      {std::string(20, '\xFF'), [] { Bytes f(19, 0xFF); f.push_back(0); return f; }()},
      {std::string("Fr\0xx", 5), [] { Bytes f = bytesOf("Fr"); f.resize(20, 0); return f; }()},
  };
  for (const auto& c : cases) {
    // Only the first eight characters label the trace; the 25-character and 0xFF cases would
    // otherwise flood the output.
    SCOPED_TRACE(c.text.substr(0, 8));
    ASSERT_EQ(device::devSetDisplayLanguage(1, 16, c.text), device::kResultOk);
    EXPECT_EQ(controller().readMemory(0x2980, 20), c.field);
    const Frame sent = requests().back();
    EXPECT_EQ(sent.command, 5);
    // 22 bytes are the two address bytes followed by the full 20-byte field, whatever the length
    // of the name.
    EXPECT_EQ(sent.data.size(), 22u);
    forget();
  }

  // The name starts with other content, so the test shows that the getter replaces it rather than
  // appending to it.
  std::string name = "stale";
  controller().writeMemory(0x2980, Bytes(20, 0xFF));  // erased: no terminator at all
  ASSERT_EQ(device::devGetDisplayLanguage(1, 16, name), device::kResultOk);
  // Without a terminator the getter still stops after 19 bytes, matching the longest name the
  // setter can store.
  EXPECT_EQ(name, std::string(19, '\xFF'));
  // Only nine bytes are written here, "English", a terminator and 'x'. The getter must stop at the
  // terminator and drop the 'x'.
  Bytes english = bytesOf("English");
  english.push_back(0);
  english.push_back('x');
  controller().writeMemory(0x2980, english);
  ASSERT_EQ(device::devGetDisplayLanguage(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "English");
  // The language read asks for the whole field: command 4, address 0x2980 low byte first, and
  // length 20.
  EXPECT_EQ(requests().back(), (Frame{0xD1, 4, {0x80, 0x29, 20}}));
}

// Each display text fills a 16-byte slot at 0x2A00 plus its position. Short texts are padded with
// spaces, long ones are cut to 16, and an embedded NUL ends the text. Positions up to 144 are
// accepted, so the last slot ends at 0x2AA0.
TEST_F(SettingCommands, DisplayTextsAreSixteenCharactersAtTheirPosition) {
  const struct {
    uint16_t position;
    std::string text;
    std::string stored;
  } cases[] = {
      {0, "Stau", "Stau            "},
      {16, "Druckt jetzt gerade", "Druckt jetzt ger"},
      {144, "Letzte", "Letzte          "},
      {32, std::string("A\0B", 3), "A               "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_EQ(device::devSetDisplayText(1, 16, c.position, c.text), device::kResultOk);
    // The slot address is worked out the same way the test expects the command to do it. For
    // example, position 144 gives 0x2A90.
    const uint16_t address = static_cast<uint16_t>(0x2A00 + c.position);
    EXPECT_EQ(controller().readMemory(address, 16), bytesOf(c.stored));
    Bytes data{static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)};
    const Bytes text = bytesOf(c.stored);
    data.insert(data.end(), text.begin(), text.end());
    EXPECT_EQ(requests().back(), (Frame{0xD1, 5, data}));
    forget();
  }
  // 145 is the first position refused. With 0xFFFF, the sum 0x2A00 + position would wrap in 16
  // bits to 0x29FF, and it is refused as well.
  EXPECT_EQ(device::devSetDisplayText(1, 16, 145, "Stau"), device::kResultTextPosition);
  EXPECT_EQ(device::devSetDisplayText(1, 16, 0xFFFF, "Stau"), device::kResultTextPosition);
  EXPECT_TRUE(nothingSent());
  // Nothing spilled past the end of the text area either.
  EXPECT_EQ(controller().readMemory(0x2AA0, 16), Bytes(16, 0xFF));
}

// The signal light is six bytes at 0x2B80, written and read back exactly as given, with no
// conversion.
TEST_F(SettingCommands, SignalLightSixBytes) {
  const std::array<uint8_t, 6> colours{1, 2, 3, 0x10, 0x20, 0x30};
  ASSERT_EQ(device::devSetSignalLight(1, 16, colours), device::kResultOk);
  EXPECT_EQ(controller().readMemory(0x2B80, 6), Bytes(colours.begin(), colours.end()));
  EXPECT_EQ(requests().back(), (Frame{0xD1, 5, {0x80, 0x2B, 1, 2, 3, 0x10, 0x20, 0x30}}));
  // The read side is checked with bytes placed directly in memory, including a leading 0xFF, which
  // also comes back unchanged.
  controller().writeMemory(0x2B80, Bytes{0xFF, 9, 8, 7, 6, 5});
  std::array<uint8_t, 6> read{};
  ASSERT_EQ(device::devGetSignalLight(1, 16, read), device::kResultOk);
  EXPECT_EQ(read, (std::array<uint8_t, 6>{0xFF, 9, 8, 7, 6, 5}));
}

// ---- settings with commands of their own ----

TEST_F(SettingCommands, WritesGoOutWithTheirLimitsApplied) {
  // These setters send one frame with their own command number. Values are first clamped: a shift
  // of 3000 becomes 2000 (0xD0 0x07, low byte first) and both drive values are capped at 999.
  // Suppression 3,2 becomes 2,1, offline 255 becomes 254, and contrast is kept within 1 to 254.
  // Option port 5 becomes 1. The belt sends its fourth byte only when it is not 0, capping it at
  // 7, and a third value of 255 becomes 254.
  const struct {
    const char* what;
    std::function<uint8_t()> set;
    Frame sent;
  } cases[] = {
      {"shift", [] { return device::devSetShift(1, 16, 1999); }, {0xD1, 31, {0xCF, 0x07}}},
      {"shift above 2000", [] { return device::devSetShift(1, 16, 3000); }, {0xD1, 31, {0xD0, 0x07}}},
      {"drive", [] { return device::devSetDrive(1, 16, 999, 5); }, {0xD1, 76, {0xE7, 0x03, 5, 0}}},
      {"drive above 999", [] { return device::devSetDrive(1, 16, 1000, 65535); }, {0xD1, 76, {0xE7, 0x03, 0xE7, 0x03}}},
      {"suppression", [] { return device::devSetSuppression(1, 16, 2, 1); }, {0xD1, 81, {2, 1}}},
      {"suppression above", [] { return device::devSetSuppression(1, 16, 3, 2); }, {0xD1, 81, {2, 1}}},
      {"suppression off", [] { return device::devSetSuppression(1, 16, 0, 0); }, {0xD1, 81, {0, 0}}},
      {"offline", [] { return device::devSetOffline(1, 16, 254); }, {0xD1, 91, {254}}},
      {"offline 255", [] { return device::devSetOffline(1, 16, 255); }, {0xD1, 91, {254}}},
      {"display", [] { return device::devSetDisplay(1, 16, 128, 1, 4); }, {0xD1, 101, {128, 1, 4}}},
      {"display contrast 0", [] { return device::devSetDisplay(1, 16, 0, 2, 0); }, {0xD1, 101, {1, 2, 0}}},
      {"display contrast 255", [] { return device::devSetDisplay(1, 16, 255, 0, 6); }, {0xD1, 101, {254, 0, 6}}},
      {"option port reader", [] { return device::devSelectOptionPort(1, 16, 1); }, {0xD1, 51, {1}}},
      {"option port display", [] { return device::devSelectOptionPort(1, 16, 0); }, {0xD1, 51, {0}}},
      {"option port 5", [] { return device::devSelectOptionPort(1, 16, 5); }, {0xD1, 51, {1}}},
      {"belt, three values", [] { return device::devSetBelt(1, 16, 200, 100, 20, 0); }, {0xD1, 61, {200, 100, 20}}},
      {"belt, four values", [] { return device::devSetBelt(1, 16, 200, 100, 255, 9); }, {0xD1, 61, {200, 100, 254, 7}}},
      {"belt, fourth 3", [] { return device::devSetBelt(1, 16, 1, 2, 3, 3); }, {0xD1, 61, {1, 2, 3, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(), device::kResultOk);
    // The whole recorded traffic is this single frame. None of these commands sends a status
    // request before it.
    EXPECT_EQ(requests(), std::vector<Frame>{c.sent}) << "no busy wait in front";
    forget();
  }
}

// The values make a round trip through the simulated controller's state, so the getters must
// return the clamped values the setters sent. Shift 2500 comes back as 2000, and drive 1200 comes
// back as 999 while the pause of 300 stays.
TEST_F(SettingCommands, WrittenValuesReadBackThroughTheController) {
  ASSERT_EQ(device::devSetShift(1, 16, 2500), 0);
  ASSERT_EQ(device::devSetDrive(1, 16, 1200, 300), 0);
  ASSERT_EQ(device::devSetSuppression(1, 16, 1, 1), 0);
  ASSERT_EQ(device::devSetOffline(1, 16, 30), 0);
  ASSERT_EQ(device::devSetBelt(1, 16, 10, 20, 30, 5), 0);
  // The fourth value is 0 here, so only three bytes go out, and the 5 from the call before is read
  // back.
  ASSERT_EQ(device::devSetBelt(1, 16, 11, 21, 31, 0), 0);  // the controller keeps its fourth
  devsim::ControllerState state = controller().state();
  // The display setter sends contrast, separator and information, as the three-byte frames above
  // show. The lock read back later is therefore the one placed in the state here.
  state.display[2] = 1;  // the controller's own lock
  controller().setState(state);
  ASSERT_EQ(device::devSetDisplay(1, 16, 100, 2, 3), 0);

  uint16_t shift = 0, outTime = 0, pause = 0;
  uint8_t mode = 9, flag = 9, seconds = 0, fwd = 0, bwd = 0, time = 0, fourth = 0;
  uint8_t contrast = 0, separator = 0, lock = 0, information = 0;
  ASSERT_EQ(device::devGetShift(1, 16, shift), 0);
  ASSERT_EQ(device::devGetDrive(1, 16, outTime, pause), 0);
  ASSERT_EQ(device::devGetSuppression(1, 16, mode, flag), 0);
  ASSERT_EQ(device::devGetOffline(1, 16, seconds), 0);
  ASSERT_EQ(device::devGetBelt(1, 16, &fwd, &bwd, &time, &fourth), 0);
  ASSERT_EQ(device::devGetDisplay(1, 16, contrast, separator, lock, information), 0);
  EXPECT_EQ(shift, 2000);
  EXPECT_EQ(outTime, 999);
  EXPECT_EQ(pause, 300);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(seconds, 30);
  EXPECT_EQ((std::array<uint8_t, 4>{fwd, bwd, time, fourth}), (std::array<uint8_t, 4>{11, 21, 31, 5}));
  EXPECT_EQ((std::array<uint8_t, 4>{contrast, separator, lock, information}), (std::array<uint8_t, 4>{100, 2, 1, 3}));
  // Each getter's command number is its setter's minus one (31/30, 76/75, and so on). No status
  // requests appear between them.
  EXPECT_EQ(commands(), (std::vector<uint8_t>{31, 76, 81, 91, 61, 61, 101, 30, 75, 80, 90, 60, 100}));
}

// The controller state holds the three bytes in the order 0x11, 0x22, 0x33. The getter hands the
// second and third out swapped compared with that order.
TEST_F(SettingCommands, InputsOutputsReaderAndOptionalOuts) {
  devsim::ControllerState state = controller().state();
  state.inputsOutputs = {0x11, 0x22, 0x33};
  state.reader = {3, 1, 0, 0xDE, 0xAD, 0xBE, 0xEF, 2, 7};
  state.belt = {50, 60, 70, 4};
  controller().setState(state);

  uint8_t first = 0, second = 0, third = 0;
  ASSERT_EQ(device::devGetInputsOutputs(1, 16, &first, &second, &third), 0);
  EXPECT_EQ((std::array<uint8_t, 3>{first, second, third}), (std::array<uint8_t, 3>{0x11, 0x33, 0x22}));
  // With no out-parameters the read still goes out and succeeds. The second 20 in the command list
  // below comes from this call.
  ASSERT_EQ(device::devGetInputsOutputs(1, 16), 0);

  uint8_t type = 0, readerState = 0, error = 9, major = 0, minor = 0;
  std::array<uint8_t, 4> id{};
  // The reader answer has nine bytes in this order: type, state, error, four id bytes, then the
  // major and minor numbers.
  ASSERT_EQ(device::devGetReaderState(1, 16, &type, &readerState, &error, &id, &major, &minor), 0);
  EXPECT_EQ((std::array<uint8_t, 5>{type, readerState, error, major, minor}), (std::array<uint8_t, 5>{3, 1, 0, 2, 7}));
  EXPECT_EQ(id, (std::array<uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));

  // A belt controller without the fourth value: three bytes serve the three outs asked for.
  devsim::ControllerConfig config = controller().config();
  // A three-byte belt answer is enough when only three outs are asked for. Asking for the fourth
  // as well turns the same answer into a transfer error, and the fourth out is left untouched.
  config.answerLengths[60] = 3;
  controller().setConfig(config);
  uint8_t fwd = 0, bwd = 0, time = 0, fourth = 0xEE;
  ASSERT_EQ(device::devGetBelt(1, 16, &fwd, &bwd, &time), 0);
  EXPECT_EQ((std::array<uint8_t, 3>{fwd, bwd, time}), (std::array<uint8_t, 3>{50, 60, 70}));
  EXPECT_EQ(device::devGetBelt(1, 16, &fwd, &bwd, &time, &fourth), device::kResultTransferError);
  EXPECT_EQ(fourth, 0xEE);
  // Each getter call sends exactly one request, with no status wait in front.
  EXPECT_EQ(commands(), (std::vector<uint8_t>{20, 20, 50, 60, 60}));
}

// The answer's size decides how many values are filled; values the answer does not fill are set to
// 0 rather than left alone. All three cycle times come only from exactly 6 bytes; 2, 4 or 8 bytes
// give just the first. The display gives all four values from 4 bytes, and with 3 bytes the lock
// is filled and the information is 0. With 2 or 5 bytes only contrast and separator are filled.
TEST_F(SettingCommands, CycleTimesAndDisplayBySizeOfTheAnswer) {
  devsim::ControllerState state = controller().state();
  // On reading, each two-byte value is halved back, so 0x10 0x00 reads as 8.
  state.cycleTimes = {8, 16, 300};  // sent as half milliseconds: 0x10 0x00 0x20 0x00 0x58 0x02
  state.display = {100, 2, 1, 5};
  controller().setState(state);
  const struct {
    std::size_t cycleBytes;
    std::array<uint16_t, 3> cycle;
    std::size_t displayBytes;
    std::array<uint8_t, 4> display;
  } cases[] = {
      {6, {8, 16, 300}, 4, {100, 2, 1, 5}},
      {4, {8, 0, 0}, 3, {100, 2, 1, 0}},
      {2, {8, 0, 0}, 2, {100, 2, 0, 0}},
      {8, {8, 0, 0}, 5, {100, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cycleBytes);
    devsim::ControllerConfig config = controller().config();
    // The whole map is replaced in each round, so a length set for one case never carries over to
    // the next.
    config.answerLengths = {{35, c.cycleBytes}, {100, c.displayBytes}};
    controller().setConfig(config);
    // Both arrays start at 9, so the zeros the cases expect show that the getter cleared them.
    std::array<uint16_t, 3> cycle{9, 9, 9};
    std::array<uint8_t, 4> display{9, 9, 9, 9};
    ASSERT_EQ(device::devGetCycleTime(1, 16, cycle[0], cycle[1], cycle[2]), 0);
    ASSERT_EQ(device::devGetDisplay(1, 16, display[0], display[1], display[2], display[3]), 0);
    EXPECT_EQ(cycle, c.cycle);
    EXPECT_EQ(display, c.display);
  }
}

// Every read of the command set, answered one byte short of what it hands out: a failed read
// that leaves every out-parameter as it was.
TEST_F(SettingCommands, AnAnswerShortOfTheValuesIsAFailedRead) {
  // For each getter, answerBytes is one less than the getter needs for what it hands out. For
  // example, 19 of the language's 20 bytes, 13 for the counters, and 3 for a belt read that asks
  // for the fourth value.
  struct Case {
    const char* what;
    uint8_t command;
    std::size_t answerBytes;
    std::function<bool()> readKeepsOuts;  // true when the read failed with 1 and left its outs
  };
  // Wraps a call that takes one byte by reference into a check. The check is true only when the
  // call returns kResultTransferError and the byte still holds 0xEE.
  auto keeps8 = [](auto call) {
    return [call] {
      uint8_t out = 0xEE;
      return call(out) == device::kResultTransferError && out == 0xEE;
    };
  };
  const Case cases[] = {
      {"device type", 4, 0, keeps8([](uint8_t& o) { return device::devGetDeviceType(1, 16, o); })},
      {"start edge", 4, 0, keeps8([](uint8_t& o) { return device::devGetStartMode(1, 16, o); })},
      {"sleep", 4, 0, keeps8([](uint8_t& o) { return device::devGetSleepMode(1, 16, o); })},
      {"increment", 4, 0, keeps8([](uint8_t& o) { return device::devGetCounterIncrement(1, 16, o); })},
      {"stop output", 4, 0, keeps8([](uint8_t& o) { return device::devGetEnableOutput(1, 16, o); })},
      {"offline", 90, 0, keeps8([](uint8_t& o) { return device::devGetOffline(1, 16, o); })},
      {"signal light", 4, 5,
       [] {
         std::array<uint8_t, 6> out{};
         out.fill(0xEE);
         return device::devGetSignalLight(1, 16, out) == 1 && out == std::array<uint8_t, 6>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
       }},
      {"display language", 4, 19,
       [] {
         std::string out = "kept";
         return device::devGetDisplayLanguage(1, 16, out) == 1 && out == "kept";
       }},
      {"inputs and outputs", 20, 2,
       [] {
         uint8_t a = 0xEE, b = 0xEE, c = 0xEE;
         return device::devGetInputsOutputs(1, 16, &a, &b, &c) == 1 && a == 0xEE && b == 0xEE && c == 0xEE;
       }},
      {"shift", 30, 1,
       [] {
         uint16_t out = 0xEEEE;
         return device::devGetShift(1, 16, out) == 1 && out == 0xEEEE;
       }},
      {"cycle time", 35, 1,
       [] {
         uint16_t a = 1, b = 2, c = 3;
         return device::devGetCycleTime(1, 16, a, b, c) == 1 && a == 1 && b == 2 && c == 3;
       }},
      {"counters", 42, 13,
       [] {
         uint32_t total = 7, base = 8;
         uint8_t y = 1, mo = 1, d = 1, h = 1, mi = 1, s = 1;
         return device::devGetCounters(1, 16, total, y, mo, d, h, mi, s, base) == 1 && total == 7 && base == 8 && y == 1;
       }},
      {"reader", 50, 8,
       [] {
         uint8_t type = 0xEE, minor = 0xEE;
         // The null outs are skipped, but the type and minor outs still have to stay untouched,
         // because the short answer fails the whole read.
         return device::devGetReaderState(1, 16, &type, nullptr, nullptr, nullptr, nullptr, &minor) == 1 &&
                type == 0xEE && minor == 0xEE;
       }},
      {"belt", 60, 3,
       [] {
         uint8_t a = 0xEE, d = 0xEE;
         // Passing the fourth out makes three bytes too few, as shown in the inputs test above.
         return device::devGetBelt(1, 16, &a, nullptr, nullptr, &d) == 1 && a == 0xEE && d == 0xEE;
       }},
      {"drive", 75, 3,
       [] {
         uint16_t a = 1, b = 2;
         return device::devGetDrive(1, 16, a, b) == 1 && a == 1 && b == 2;
       }},
      {"suppression", 80, 1,
       [] {
         uint8_t a = 0xEE, b = 0xEE;
         return device::devGetSuppression(1, 16, a, b) == 1 && a == 0xEE && b == 0xEE;
       }},
      {"display", 100, 1,
       [] {
         uint8_t a = 0xEE, b = 0xEE, c = 0xEE, d = 0xEE;
         return device::devGetDisplay(1, 16, a, b, c, d) == 1 && a == 0xEE && b == 0xEE && c == 0xEE && d == 0xEE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh default config for each case clears every other command's answer length.
    devsim::ControllerConfig config = devsim::ControllerConfig{};
    config.answerLengths[c.command] = c.answerBytes;
    controller().setConfig(config);
    EXPECT_TRUE(c.readKeepsOuts());
    // The request was sent and answered, so the failure comes from the short answer and not from
    // the getter skipping the send.
    EXPECT_EQ(commands().back(), c.command) << "the read went out and was answered";
    forget();
  }
}

// ---- counters ----

TEST_F(SettingCommands, CountersWithAndWithoutTheUserCounter) {
  // The six date bytes live in memory at 0x2880, while the total and the user base live in the
  // controller state.
  controller().writeMemory(0x2880, Bytes{25, 3, 11, 14, 5, 9});
  devsim::ControllerState state = controller().state();
  state.totalCounter = 0x01020304;
  state.userBase = 0x00A0B0C0;
  controller().setState(state);

  // Levels 4 and 3 both report the stored user base. Only at level 0 does the base come back equal
  // to the total.
  for (uint8_t level : {4, 3, 0}) {
    SCOPED_TRACE(int(level));
    use(devsim::controllerOfLevel(level));
    uint32_t total = 0, base = 0;
    uint8_t date[6] = {};
    ASSERT_EQ(device::devGetCounters(1, 16, total, date[0], date[1], date[2], date[3], date[4], date[5], base), 0);
    EXPECT_EQ(total, 0x01020304u);
    EXPECT_EQ(Bytes(date, date + 6), (Bytes{25, 3, 11, 14, 5, 9}));
    // Without capabilities the controller has no user counter: its count reads as zero.
    EXPECT_EQ(base, level == 0 ? 0x01020304u : 0x00A0B0C0u);
  }
}

// From level 1 up, the reset is command 43 ('T' from level 4, empty below), then a status request,
// then a write of the date to 0x2880. At level 0 a single frame carries the access tag followed by
// the date. The controller stores that date itself, as the memory check below shows for every
// level.
TEST_F(SettingCommands, TotalResetByProtocolLevel) {
  const Bytes date{25, 3, 11, 14, 5, 9};
  const device::AccessTag tag = device::accessTagDefault();
  Bytes withTag(tag.begin(), tag.end());
  withTag.insert(withTag.end(), date.begin(), date.end());
  Bytes dateWrite{0x80, 0x28};
  dateWrite.insert(dateWrite.end(), date.begin(), date.end());
  const struct {
    uint8_t level;
    std::vector<Frame> sent;
  } cases[] = {
      {4, {{0xD1, 43, {'T'}}, {0xD1, 1, {0}}, {0xD1, 5, dateWrite}}},
      {6, {{0xD1, 43, {'T'}}, {0xD1, 1, {0}}, {0xD1, 5, dateWrite}}},
      {3, {{0xD1, 43, {}}, {0xD1, 1, {0}}, {0xD1, 5, dateWrite}}},
      {1, {{0xD1, 43, {}}, {0xD1, 1, {0}}, {0xD1, 5, dateWrite}}},
      {0, {{0xD1, 43, withTag}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.level));
    use(devsim::controllerOfLevel(c.level));
    // The date is cleared and the total set to 4711 before each level, so both the zeroed total
    // and the written date show up as changes.
    controller().writeMemory(0x2880, Bytes(6, 0));
    devsim::ControllerState state = controller().state();
    state.totalCounter = 4711;
    controller().setState(state);
    ASSERT_EQ(device::devResetTotalCounter(1, 16, 25, 3, 11, 14, 5, 9), 0);
    EXPECT_EQ(requests(), c.sent);
    EXPECT_EQ(controller().state().totalCounter, 0u);
    EXPECT_EQ(controller().readMemory(0x2880, 6), date);
  }
}

TEST_F(SettingCommands, AFailedResetWritesNoDate) {
  // The program takes the controller for level 4, but it is an older one and ignores 'T'.
  use(devsim::controllerOfLevel(4));
  devsim::ControllerConfig config = devsim::controllerOfLevel(2);
  controller().setConfig(config);
  controller().writeMemory(0x2880, Bytes(6, 0));
  // The date stays zero: the date write comes only after a reset the controller accepted.
  EXPECT_EQ(device::devResetTotalCounter(1, 16, 25, 3, 11, 14, 5, 9), device::kResultTransferError);
  EXPECT_EQ(commands(1), std::vector<uint8_t>{43});
  EXPECT_EQ(controller().readMemory(0x2880, 6), Bytes(6, 0));
}

// The environment variable replaces the access tag when it holds four upper-case letters, here
// parsed as Q, R, S, T.
TEST_F(SettingCommands, TheAccessTagCanBeReplacedForControllersThatWantAnother) {
  use(devsim::controllerOfLevel(0));
  const device::AccessTag other{'Q', 'R', 'S', 'T'};
  ASSERT_NE(other, device::accessTagDefault());
  {
    // ScopedEnv sets the variable for this block. While it is set, the controller still expects
    // the default tag, so the reset fails until its config asks for the same tag.
    ScopedEnv env(device::kAccessTagVariable, "QRST");
    EXPECT_EQ(device::counterResetAccessTag(), other);
    // The controller wants its own tag and ignores the reset ...
    EXPECT_EQ(device::devResetTotalCounter(1, 16, 1, 2, 3, 4, 5, 6), device::kResultTransferError);
    // ... until it is one that wants the other.
    devsim::ControllerConfig config = controller().config();
    config.accessTag = other;
    controller().setConfig(config);
    EXPECT_EQ(device::devResetTotalCounter(1, 16, 1, 2, 3, 4, 5, 6), device::kResultOk);
  }
  // The empty, three-letter, five-letter, lower-case and space-containing values each fall back to
  // the default tag.
  for (const char* invalid : {"", "QRS", "QRSTU", "qrst", "QR T"}) {
    SCOPED_TRACE(invalid);
    ScopedEnv env(device::kAccessTagVariable, invalid);
    EXPECT_EQ(device::counterResetAccessTag(), device::accessTagDefault());
  }
}

TEST_F(SettingCommands, TheAccessTagIsNoReadableTextOfTheProgram) {
  const device::AccessTag tag = device::accessTagDefault();
  // The default tag is made only of the letters A to Z.
  EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](uint8_t c) { return c >= 'A' && c <= 'Z'; }));
  // This test program holds the command set and the simulator; the program holds what it uses.
  for (const char* file : {"/proc/self/exe", TAMPORA10_PROGRAM}) {
    SCOPED_TRACE(file);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in);
    const Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A size floor makes sure a real executable was read, so an empty or wrong file cannot pass
    // the search by having nothing in it.
    ASSERT_GT(image.size(), 100000u);
    // The four tag bytes must not appear one after another anywhere in either file.
    EXPECT_EQ(std::search(image.begin(), image.end(), tag.begin(), tag.end()), image.end());
  }
}

// At level 3 the user reset reports success but sends nothing and leaves the base alone. At level
// 4 it sends 43 with 'U', and the controller sets the base to the total (900) without changing the
// total.
TEST_F(SettingCommands, UserResetOnlyFromLevelFour) {
  devsim::ControllerState state = controller().state();
  state.totalCounter = 900;
  state.userBase = 100;
  controller().setState(state);
  use(devsim::controllerOfLevel(3));
  EXPECT_EQ(device::devResetUserCounter(1, 16), device::kResultOk);
  EXPECT_TRUE(nothingSent());
  EXPECT_EQ(controller().state().userBase, 100u);

  use(devsim::controllerOfLevel(4));
  EXPECT_EQ(device::devResetUserCounter(1, 16), device::kResultOk);
  EXPECT_EQ(requests(), std::vector<Frame>{(Frame{0xD1, 43, {'U'}})});
  EXPECT_EQ(controller().state().userBase, 900u);
  EXPECT_EQ(controller().state().totalCounter, 900u);
}

// ---- what every command does before it sends ----

struct CommandCall {
  // Label used in SCOPED_TRACE.
  const char* what;
  // Commands that go through memory send a status request twice (busy, then ready) before their
  // own command. Commands of their own send only that command.
  std::vector<uint8_t> onWireWhenBusyOnce;  // the commands sent when the first status says busy
  std::function<uint8_t()> call;
};

// The buffers are static, so the lambdas, which capture nothing, have storage that outlives this
// function. b is large enough for any length used here.
std::vector<CommandCall> everyCommand() {
  static uint8_t b[130];
  static uint16_t w[3];
  static uint32_t l[2];
  static std::string text;
  static std::array<uint8_t, 6> six{};
  const std::vector<uint8_t> waitThen4{1, 1, 4}, waitThen5{1, 1, 5};
  return {
      {"read memory", waitThen4, [] { return device::devReadMemory(1, 16, 0x2000, 2, b); }},
      {"write memory", waitThen5, [] { return device::devWriteMemory(1, 16, 0x3000, 2, b); }},
      {"read exchanged", waitThen4, [] { return device::devReadMemoryExchanged(1, 16, 0xE000, 2, b); }},
      {"write exchanged", waitThen5, [] { return device::devWriteMemoryExchanged(1, 16, 0xE000, 2, b); }},
      {"checksum", {1, 1, 7}, [] { return device::devGetChecksum(1, 16, 0, 16, w[0]); }},
      {"flash step", {1, 1, 6}, [] { return device::devFlashStep(1, 16, 0, 0x1000, 12, b); }},
      {"firmware word", waitThen5, [] { return device::devWriteFirmwareWord(1, 16, 0xFFFF); }},
      {"inputs and outputs", {20}, [] { return device::devGetInputsOutputs(1, 16, b, b, b); }},
      {"get device type", waitThen4, [] { return device::devGetDeviceType(1, 16, b[0]); }},
      {"set device type", waitThen5, [] { return device::devSetDeviceType(1, 16, 1); }},
      {"get start", waitThen4, [] { return device::devGetStartMode(1, 16, b[0]); }},
      {"set start", waitThen5, [] { return device::devSetStartMode(1, 16, 1); }},
      {"get shift", {30}, [] { return device::devGetShift(1, 16, w[0]); }},
      {"set shift", {31}, [] { return device::devSetShift(1, 16, 100); }},
      {"cycle time", {35}, [] { return device::devGetCycleTime(1, 16, w[0], w[1], w[2]); }},
      {"get sleep", waitThen4, [] { return device::devGetSleepMode(1, 16, b[0]); }},
      {"set sleep", waitThen5, [] { return device::devSetSleepMode(1, 16, 3); }},
      {"counters", {42}, [] { return device::devGetCounters(1, 16, l[0], b[0], b[1], b[2], b[3], b[4], b[5], l[1]); }},
      {"reset total", {43, 1, 1, 5}, [] { return device::devResetTotalCounter(1, 16, 1, 2, 3, 4, 5, 6); }},
      {"reset user", {43}, [] { return device::devResetUserCounter(1, 16); }},
      {"get increment", waitThen4, [] { return device::devGetCounterIncrement(1, 16, b[0]); }},
      {"set increment", waitThen5, [] { return device::devSetCounterIncrement(1, 16, 2); }},
      {"get language", waitThen4, [] { return device::devGetDisplayLanguage(1, 16, text); }},
      {"set language", waitThen5, [] { return device::devSetDisplayLanguage(1, 16, "Deutsch"); }},
      {"display text", waitThen5, [] { return device::devSetDisplayText(1, 16, 0, "Stau"); }},
      {"get signal light", waitThen4, [] { return device::devGetSignalLight(1, 16, six); }},
      {"set signal light", waitThen5, [] { return device::devSetSignalLight(1, 16, six); }},
      {"get stop output", waitThen4, [] { return device::devGetEnableOutput(1, 16, b[0]); }},
      {"set stop output", waitThen5, [] { return device::devSetEnableOutput(1, 16, 28); }},
      {"reader", {50}, [] { return device::devGetReaderState(1, 16, b); }},
      {"option port", {51}, [] { return device::devSelectOptionPort(1, 16, 1); }},
      {"get belt", {60}, [] { return device::devGetBelt(1, 16, b, b, b, b); }},
      {"set belt", {61}, [] { return device::devSetBelt(1, 16, 1, 2, 3, 0); }},
      {"get drive", {75}, [] { return device::devGetDrive(1, 16, w[0], w[1]); }},
      {"set drive", {76}, [] { return device::devSetDrive(1, 16, 1, 2); }},
      {"get suppression", {80}, [] { return device::devGetSuppression(1, 16, b[0], b[1]); }},
      {"set suppression", {81}, [] { return device::devSetSuppression(1, 16, 1, 0); }},
      {"get offline", {90}, [] { return device::devGetOffline(1, 16, b[0]); }},
      {"set offline", {91}, [] { return device::devSetOffline(1, 16, 5); }},
      {"get display", {100}, [] { return device::devGetDisplay(1, 16, b[0], b[1], b[2], b[3]); }},
      {"set display", {101}, [] { return device::devSetDisplay(1, 16, 1, 2, 3); }},
  };
}

// The controller answers busy exactly once. Every command still succeeds, and only the
// memory-based ones and the total reset wait for it.
TEST_F(SettingCommands, EachCommandWaitsForTheControllerOnlyWhereItShould) {
  for (const CommandCall& c : everyCommand()) {
    SCOPED_TRACE(c.what);
    controller().setBusyAnswers(1);
    // The total reset sends 43 first and waits only before its date write, which gives 43, 1, 1,
    // 5.
    EXPECT_EQ(c.call(), device::kResultOk);
    EXPECT_EQ(commands(), c.onWireWhenBusyOnce);
    controller().setBusyAnswers(0);
    forget();
  }
}

TEST_F(SettingCommands, EachCommandGivesTwoOnAClosedPortWithoutTraffic) {
  // The working handle is saved and put back after each call, so the nothingSent() check and the
  // following cases run on the open port again.
  const platform::SerialHandle open = device::comPortHandle;
  for (const CommandCall& c : everyCommand()) {
    SCOPED_TRACE(c.what);
    device::DeviceInfo.protocolLevel = 4;  // so that the user reset has something to do
    device::comPortHandle = platform::kInvalidSerialHandle;
    // The closed port is detected before any status wait or request, so nothing is sent and every
    // command returns kResultPortNotOpen.
    EXPECT_EQ(c.call(), device::kResultPortNotOpen);
    device::comPortHandle = open;
    EXPECT_TRUE(nothingSent());
  }
}

}  // namespace
