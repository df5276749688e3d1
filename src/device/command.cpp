/*
 * Fills a request frame from the control values, command and data, then runs one transaction with
 * it on the program's shared port and returns that transaction's result.
 */
#include "device/command.h"

#include <cstring>

#include "device/comport.h"

namespace device {

uint8_t runCommand(uint8_t low, uint8_t high, uint8_t command, const uint8_t* data, uint8_t length,
                   DeviceFrame& request, DeviceFrame& answer) {
  request.control = requestControl(low, high);
  request.command = command;
  request.length = length;
  if (length > 0) std::memcpy(request.data, data, length);
  return deviceTransact(comPortHandle, DeviceRequest{request, answer});
}

}  // namespace device
