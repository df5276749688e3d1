#pragma once
// One read and one write function per setting of the belt and stamp controllers, and the
// counters. The older settings live at fixed addresses of the controller's memory and go
// through the memory commands (these wait until the controller is not busy); the newer ones
// have commands of their own (these do not wait).
//
// The common shape of the command set applies: two control values (1 and 16 from every
// caller), a static request and answer frame per function, the result codes of the frame
// protocol plus 150 from the busy wait. Out-parameters change only on success; optional ones
// (pointers) are written only when given. An answer with fewer data bytes than the function
// hands out is a transfer error (1). Limits are applied to the values before they are sent;
// nothing is read back after a write.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace device {

// Inputs and outputs (command 20): answer byte 0 to first, byte 2 to second, byte 1 to third.
uint8_t devGetInputsOutputs(uint8_t low, uint8_t high, uint8_t* first = nullptr, uint8_t* second = nullptr,
                            uint8_t* third = nullptr);

// Kept in memory.
uint8_t devGetDeviceType(uint8_t low, uint8_t high, uint8_t& type);
uint8_t devSetDeviceType(uint8_t low, uint8_t high, uint8_t type);
// 1 for a positive start edge (the stored byte is 1), else 0.
uint8_t devGetStartMode(uint8_t low, uint8_t high, uint8_t& edge);
uint8_t devSetStartMode(uint8_t low, uint8_t high, uint8_t edge);
// Belt sleep time in units of 10 s; an erased 255 reads as 3.
uint8_t devGetSleepMode(uint8_t low, uint8_t high, uint8_t& time);
uint8_t devSetSleepMode(uint8_t low, uint8_t high, uint8_t time);
// Print-counter increment; 0 and 255 read as 1.
uint8_t devGetCounterIncrement(uint8_t low, uint8_t high, uint8_t& increment);
uint8_t devSetCounterIncrement(uint8_t low, uint8_t high, uint8_t increment);
// Name of the display language: the stored text up to its terminator, at most 19 characters.
uint8_t devGetDisplayLanguage(uint8_t low, uint8_t high, std::string& text);
// Stores the text up to its first NUL, cut to 19 characters, terminated, in the 20-byte field.
uint8_t devSetDisplayLanguage(uint8_t low, uint8_t high, std::string_view text);
// Display status text at byte position 0..144 of the text area, as exactly 16 characters (cut,
// or padded with blanks). A position above 144: result 255, nothing sent.
uint8_t devSetDisplayText(uint8_t low, uint8_t high, uint16_t position, std::string_view text);
// Signal-light colour per device state (first byte 0xFF: factory defaults).
uint8_t devGetSignalLight(uint8_t low, uint8_t high, std::array<uint8_t, 6>& colours);
uint8_t devSetSignalLight(uint8_t low, uint8_t high, const std::array<uint8_t, 6>& colours);
// Stop-output contact mask (stored XOR 0xE3, so that erased memory reads as the factory 28).
uint8_t devGetEnableOutput(uint8_t low, uint8_t high, uint8_t& mask);
uint8_t devSetEnableOutput(uint8_t low, uint8_t high, uint8_t mask);

// With commands of their own.
uint8_t devGetShift(uint8_t low, uint8_t high, uint16_t& shift);
// Above 2000 ms sent as 2000.
uint8_t devSetShift(uint8_t low, uint8_t high, uint16_t shift);
// Last, shortest and longest cycle time in ms (the controller counts half milliseconds). An
// answer of other than six bytes gives the first value and 0 for the other two.
uint8_t devGetCycleTime(uint8_t low, uint8_t high, uint16_t& last, uint16_t& shortest, uint16_t& longest);

// Counters (command 42): the total, the date and time of the last total reset (year - 2000,
// month, day, hour, minute, second) and the user-counter base; a controller without
// capabilities has no user counter, and its base reads as the total.
uint8_t devGetCounters(uint8_t low, uint8_t high, uint32_t& total, uint8_t& year, uint8_t& month, uint8_t& day,
                       uint8_t& hour, uint8_t& minute, uint8_t& second, uint32_t& userBase);
// Resets the total counter the way the controller's protocol level wants it and records the
// date and time given: levels 1 and above through a memory write behind the reset, level 0
// within the reset itself, behind the access tag.
uint8_t devResetTotalCounter(uint8_t low, uint8_t high, uint8_t year, uint8_t month, uint8_t day, uint8_t hour,
                             uint8_t minute, uint8_t second);
// From level 4 on; below it there is nothing to reset: result 0, nothing sent.
uint8_t devResetUserCounter(uint8_t low, uint8_t high);

// Stamping-bar reader: type, state, error, identifier, firmware major and minor.
uint8_t devGetReaderState(uint8_t low, uint8_t high, uint8_t* type = nullptr, uint8_t* state = nullptr,
                          uint8_t* error = nullptr, std::array<uint8_t, 4>* identifier = nullptr,
                          uint8_t* firmwareMajor = nullptr, uint8_t* firmwareMinor = nullptr);
// What the option port serves: 1 the stamping-bar reader, 0 the display; 2 and above sent as 1.
uint8_t devSelectOptionPort(uint8_t low, uint8_t high, uint8_t use);

// Belt: forward power, backward power, backward time (50 ms units), fourth value.
uint8_t devGetBelt(uint8_t low, uint8_t high, uint8_t* forwardPower = nullptr, uint8_t* backwardPower = nullptr,
                   uint8_t* backwardTime = nullptr, uint8_t* fourth = nullptr);
// Backward time above 254 sent as 254, the fourth value above 7 as 7; a fourth value of 0 is
// not sent at all (the three-value form).
uint8_t devSetBelt(uint8_t low, uint8_t high, uint8_t forwardPower, uint8_t backwardPower, uint8_t backwardTime,
                   uint8_t fourth);

// Drive out-time and pause at the out position, in ms; each above 999 sent as 999.
uint8_t devGetDrive(uint8_t low, uint8_t high, uint16_t& outTime, uint16_t& pause);
uint8_t devSetDrive(uint8_t low, uint8_t high, uint16_t outTime, uint16_t pause);

// Suppression mode (0 off, 1 low, 2 high; above 2 sent as 2) and shift flag (2 and above sent as 1).
uint8_t devGetSuppression(uint8_t low, uint8_t high, uint8_t& mode, uint8_t& shiftFlag);
uint8_t devSetSuppression(uint8_t low, uint8_t high, uint8_t mode, uint8_t shiftFlag);

// Offline alarm of the signal light in seconds; 255 sent as 254.
uint8_t devGetOffline(uint8_t low, uint8_t high, uint8_t& seconds);
uint8_t devSetOffline(uint8_t low, uint8_t high, uint8_t seconds);

// Display: contrast, separator and the third and fourth answer bytes. An answer of 3 bytes
// gives 0 for the fourth; of other than 3 or 4, the first two and 0, 0.
uint8_t devGetDisplay(uint8_t low, uint8_t high, uint8_t& contrast, uint8_t& separator, uint8_t& third,
                      uint8_t& fourth);
// Contrast 0 sent as 1 and 255 as 254.
uint8_t devSetDisplay(uint8_t low, uint8_t high, uint8_t contrast, uint8_t separator, uint8_t information);

}  // namespace device
