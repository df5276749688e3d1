#pragma once
// The command set of the stepper-drive controller Ducta10stp over the text-line transport: one
// function per device command. Each builds its request line ("%02X", then each argument after a
// blank in hex, then a carriage return), runs one exchange on comPortHandle, and only on success
// parses the answer (blank-separated hex values, or a plain text) into StepperInfo,
// DeviceSettings and the outputs given. An answer of values must hold exactly the values its
// request is answered with, each within its field (the controller's choices where it has a few,
// else the field's width), and nothing else: any other line is taken for another request's answer
// or a broken one, and the exchange fails (the line goes out of step, text_line.h). Two kinds of
// answer may leave out their last values: a set answer, whose missing values are the values sent,
// and the status, of which only the first is used. The answers of the requests that only set or
// act are not read.
//
// Results: kResultOk, kResultTransferError, kResultPortNotOpen, and for wifiQuery also
// kResultWifiNoAnswer. On failure outputs and records keep their values (text buffers are
// emptied first). Not reentrant: each command has its own static request and answer block.
// Outputs given as pointers are optional (nullptr: not wanted).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/line_discipline.h"
#include "device/result.h"
#include "device/stepper_records.h"

namespace device::stepper {

// The WiFi module gave no answer within kWifiAnswerTimeoutMs.
inline constexpr uint8_t kResultWifiNoAnswer = 10;
inline constexpr uint32_t kWifiAnswerTimeoutMs = 500;
// The one controller name Tampora10stp accepts.
inline constexpr std::string_view kControllerName = kStepAnswer;
// devWifiSend passes at most this many characters on.
inline constexpr std::size_t kWifiTextMax = 46;

namespace command {
inline constexpr uint8_t kStatus = 0x10;
inline constexpr uint8_t kFault = 0x11;
inline constexpr uint8_t kName = 0x12;
inline constexpr uint8_t kFirmwareVersion = 0x13;
inline constexpr uint8_t kInputsOutputs = 0x15;
inline constexpr uint8_t kPositionVoltage = 0x16;
inline constexpr uint8_t kRestart = 0x17;
inline constexpr uint8_t kDisplay = 0x20;
inline constexpr uint8_t kStart = 0x30;
inline constexpr uint8_t kSuppression = 0x31;
inline constexpr uint8_t kEncoder = 0x32;
inline constexpr uint8_t kSignalLight = 0x40;
inline constexpr uint8_t kEnableOutput = 0x41;
inline constexpr uint8_t kCounters = 0x50;
inline constexpr uint8_t kCounterIncrement = 0x51;
inline constexpr uint8_t kResetCounter = 0x52;
inline constexpr uint8_t kResetStamp = 0x53;
inline constexpr uint8_t kCycleTime = 0x60;
inline constexpr uint8_t kDrive = 0x61;
inline constexpr uint8_t kSpeeds = 0x62;
inline constexpr uint8_t kAccelerations = 0x63;
inline constexpr uint8_t kCurrents = 0x64;
inline constexpr uint8_t kWifiReceive = 0xE0;
inline constexpr uint8_t kWifiSend = 0xE1;
}  // namespace command

// The argument of the requests that act rather than read.
inline constexpr uint8_t kRestartCode = 0x82;
inline constexpr uint8_t kResetTotalCode = 0x54;
inline constexpr uint8_t kResetUserCode = 0x55;
inline constexpr uint8_t kResetCycleTimeCode = 0x52;

// Units on the wire. Stroke and position travel in motor steps of 3/8 mm.
// Steps to mm, truncated toward zero; a position travels as a signed 16-bit step count.
inline uint32_t stepsToMm(uint32_t steps) { return steps * 3 / 8; }
inline int16_t positionToMm(uint16_t raw) { return static_cast<int16_t>(static_cast<int16_t>(raw) * 3 / 8); }
// mm to the smallest step count not below it.
inline uint32_t mmToSteps(uint32_t mm) { return (mm * 8 + 2) / 3; }
// Speeds travel divided by 50, accelerations by 1000 (integer division).
inline constexpr uint32_t kSpeedUnit = 50;
inline constexpr uint32_t kAccelerationUnit = 1000;
// What the windows show: a speed (or acceleration) in mm/s (mm/s/s) and a current in percent.
inline uint32_t speedMmPerSecond(uint32_t speed) { return speed * 375 / 1000; }
inline double currentPercent(uint32_t current) { return current * 100.0 / 255.0; }

// 0x10: StepperInfo.machineState.
uint8_t devGetStatus();
// 0x11: faultGroup, faultNumber, driverFault of StepperInfo and the outputs.
uint8_t devGetFault(uint8_t* group = nullptr, uint8_t* number = nullptr, uint16_t* driverFault = nullptr);
// 0x12 and 0x13: the answer line into text and StepperInfo (text emptied first).
uint8_t devGetName(std::string& text);
uint8_t devGetFirmwareVersion(std::string& text);
// 0x15: output states, flag bits, input states, heartbeat (bit 0).
uint8_t devGetInputsOutputs(uint8_t* outputs = nullptr, uint8_t* flags = nullptr, uint8_t* inputs = nullptr,
                            uint8_t* heartbeat = nullptr);
// 0x16: StepperInfo.position (mm) from the raw steps, noWifi, supplyVoltage (mV); the outputs
// take the first value (unused by the program) and the three fields.
uint8_t devGetPositionVoltage(uint16_t* value1 = nullptr, int16_t* position = nullptr, uint16_t* noWifi = nullptr,
                              uint16_t* supplyVoltage = nullptr);
// 0x17 0x82: restarts the controller into its boot loader.
uint8_t devRestart();

// 0x20: the display fields of DeviceSettings and the outputs.
uint8_t devGetDisplay(uint8_t* contrast = nullptr, uint8_t* separator = nullptr, uint8_t* information = nullptr,
                      uint8_t* lock = nullptr);
// Contrast 0 is sent as 1 and 255 as 254; the answer (the four display values, separator 0..2,
// information 0..6) refreshes the four display fields, those it leaves out as sent (the lock 0).
uint8_t devSetDisplay(uint8_t contrast, uint8_t separator, uint8_t information);
// 0x30: startEdge (0 negative, 1 positive) and startShift of DeviceSettings; the output the edge
// or the shift (ms).
uint8_t devGetStartMode(uint8_t& edge);
uint8_t devGetShift(uint16_t& shift);
// Send the new edge with the cached shift, or the cached edge with the new shift; the answer
// refreshes both, those it leaves out as sent.
uint8_t devSetStartMode(uint8_t edge);
uint8_t devSetShift(uint16_t shift);
// 0x31: mode 0 off, 1 low, 2 high; shift flag 0 off, 1 on.
uint8_t devGetSuppression(uint8_t& mode, uint8_t& shiftFlag);
uint8_t devSetSuppression(uint8_t mode, uint8_t shiftFlag);
// 0x32: flags (bit 0 direction inverted, bit 1 500 pulses per revolution, clear 1000) and
// StepperInfo.position (mm).
uint8_t devGetEncoder(uint8_t* flags = nullptr, int16_t* position = nullptr);
// 0x40: one bit per device state (six) in each mask.
uint8_t devGetSignalLight(uint8_t& red, uint8_t& green);
uint8_t devSetSignalLight(uint8_t red, uint8_t green);
// 0x41: the stop-output contact mask.
uint8_t devGetEnableOutput(uint8_t& mask);
uint8_t devSetEnableOutput(uint8_t mask);

// The last total-counter reset: year - 2000, month, day, hour, minute, second.
using ResetStamp = std::array<uint8_t, 6>;
// 0x50 then 0x53: the counts, then the reset stamp. When 0x50 succeeds and 0x53 fails, the counts
// are written and the result is that of 0x53.
uint8_t devGetCounters(uint32_t& total, ResetStamp& stamp, uint32_t& userBase);
// 0x51.
uint8_t devGetCounterIncrement(uint8_t& increment);
uint8_t devSetCounterIncrement(uint8_t increment);
// 0x52 0x54, then after 3 s the stamp with 0x53; the result of the second request.
uint8_t devResetTotalCounter(const ResetStamp& stamp);
// 0x52 0x55.
uint8_t devResetUserCounter();
// 0x60 (0x52 resets first): the three cycle times of DeviceSettings and the outputs (ms).
uint8_t devResetCycleTime();
uint8_t devGetCycleTime(uint16_t* last = nullptr, uint16_t* shortest = nullptr, uint16_t* longest = nullptr);
// 0x61: stroke, pause, maxStroke of DeviceSettings (mm, ms, mm) and the outputs.
uint8_t devGetDrive(uint8_t* stroke = nullptr, uint8_t* pause = nullptr, uint8_t* maxStroke = nullptr);
// The answer refreshes the three drive fields, those it leaves out as sent (the maximum 0).
uint8_t devSetDrive(uint8_t stroke, uint8_t pause);
// 0x62: the three speeds and the step mode (0 full step .. 4 sixteenth).
uint8_t devGetSpeeds(uint32_t& down, uint32_t& up, uint32_t& minimum, uint8_t& mode);
uint8_t devSetSpeeds(uint32_t down, uint32_t up, uint32_t minimum, uint8_t mode);
// 0x63.
uint8_t devGetAccelerations(uint32_t& top, uint32_t& bottom);
uint8_t devSetAccelerations(uint32_t top, uint32_t bottom);
// 0x64: currents 0..255 (255 is 100 %).
uint8_t devGetCurrents(uint8_t& init, uint8_t& hold, uint8_t& down, uint8_t& up);
uint8_t devSetCurrents(uint8_t init, uint8_t hold, uint8_t down, uint8_t up);

// 0xE0: the WiFi module's pending answer line into text (emptied first). With `beginning` given,
// a line longer than the line carries is no failure: text holds what the line carried of it
// (kLineAnswerMax characters) and `beginning` is set (exchangeTextLine).
uint8_t devWifiReceive(std::string& text, bool* beginning = nullptr);
// 0xE1: passes the text, cut to kWifiTextMax characters, to the WiFi module. A text that is not
// isSendableText is refused with kResultTransferError and nothing is sent.
uint8_t devWifiSend(std::string_view text);
// Sends the text to the WiFi module and waits for its answer (a line of more than three
// characters, which it gives without its first three) for kWifiAnswerTimeoutMs: kResultOk, the
// failing exchange's result, or kResultWifiNoAnswer. An empty text returns kResultOk at once.
uint8_t wifiQuery(std::string_view text, std::string& result);
// As wifiQuery, for a keyword that reads or sets one of the module's texts ("ST.KEY0", "ST.KEY0 k"),
// whose answer is that text, which may be empty: the module then answers its three characters
// alone. Shorter lines (the empty line while the module has not answered yet) are waited past as
// by wifiQuery. With `beginning` given, a text longer than its answer line carries (a WPA key runs
// to 63 characters, the line to kLineAnswerMax with the prefix) gives kResultOk with the
// beginning the line carried and `beginning` set; the line is out of step after it.
uint8_t wifiQueryText(std::string_view text, std::string& result, bool* beginning = nullptr);

// The last name read is exactly the controller's name. No traffic.
bool isDucta10stp();
// Proves the program's line in step (text_line.h): kResultOk when the values read just before
// were the controller's answers to their own requests.
uint8_t devConfirmInStep();
// Sends the framed name request of the belt and stamp controllers and tells whether one of them
// answers (a name beginning with "Ducta" or "DedezivoDivido10"). The answer's CRC is not tested.
bool probeFramedController();

}  // namespace device::stepper
