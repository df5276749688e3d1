#include "device/stepper_line_command.h"

#include <cstdarg>
#include <cstdio>

#include "device/comport.h"
#include "device/result.h"
#include "device/stepper_records.h"

namespace device::stepper {

StepperInfoRecord StepperInfo;
EspRecord ESP;
DeviceSettingsRecord DeviceSettings;

uint8_t runLine(LineCommand& command, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(command.request.text, sizeof command.request.text, format, arguments);
  va_end(arguments);
  if (length < 0 || static_cast<std::size_t>(length) > kLineRequestMax) {
    command.request.text[0] = '\0';
    return kResultTransferError;
  }
  return exchangeLine(comPortHandle, LineRequest{command.request, command.answer});
}

uint8_t runTextLine(LineCommand& command, uint8_t number, std::string& text, std::string& field) {
  text.clear();
  const uint8_t result = runLine(command, "%02X\r", number);
  if (result != kResultOk) return result;
  text = command.answer.text;
  field = text;
  return kResultOk;
}

}  // namespace device::stepper
