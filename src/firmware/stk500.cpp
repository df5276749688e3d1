/*
 * Implements the five boot-loader exchanges on the open port. Each exchange builds its request
 * through one Request, which counts the bytes it has tried and turns the first failed write into
 * -1..-5. It then reads the answer byte by byte through readByte, with the same per-byte timeout.
 * simpleAnswer checks the two-byte in-sync/ok answer, and pageByte pads short data with 0xFF so
 * that every page is 128 bytes.
 */
#include "firmware/stk500.h"

#include <algorithm>
#include <initializer_list>

#include "device/comport.h"

namespace firmware {
namespace {

// The n-th request byte (from 1) that failed to go out: -1..-4, and -5 for every later one.
int writeFailure(int position) { return -std::min(position, 5); }

// Use one Request per exchange. After send returns false the caller must stop and return result(),
// because later sends would go on counting positions.
class Request {
 public:
  // False once a byte failed; result() then tells which.
  bool send(uint8_t value) {
    ++position_;
    // The position counts from 1. In a page request every byte from the fifth on, data and end
    // byte included, reports -5.
    if (device::comWriteByte(device::comPortHandle, value, stk::kByteTimeoutMs) == 1) return true;
    result_ = writeFailure(position_);
    return false;
  }
  bool send(std::initializer_list<uint8_t> values) {
    for (uint8_t value : values)
      if (!send(value)) return false;
    return true;
  }
  int result() const { return result_; }

 private:
  int position_ = 0;
  int result_ = kStkOk;
};

bool readByte(uint8_t& value) { return device::comReadByte(device::comPortHandle, value, stk::kByteTimeoutMs) == 1; }

// Reads `count` answer bytes; the n-th failing one (from 0) gives -10 - n.
int readAnswer(uint8_t* answer, int count) {
  // The index counts from 0. If the third byte (i = 2) of a five-byte answer fails, the result is
  // -12.
  for (int i = 0; i < count; ++i)
    if (!readByte(answer[i])) return kStkReadFailed - i;
  return kStkOk;
}

// The two-byte answer of the simple exchanges: in sync, ok.
int simpleAnswer() {
  uint8_t answer[2];
  // A read failure wins over the sync and ok checks, which look only at a complete answer.
  if (int result = readAnswer(answer, 2); result != kStkOk) return result;
  if (answer[0] != stk::kInSync) return kStkNotInSync;
  if (answer[1] != stk::kOk) return kStkNotOk;
  return kStkOk;
}

// The page byte at position p: data within size, erased flash (0xFF) beyond.
uint8_t pageByte(uint16_t size, const uint8_t* data, unsigned p) { return data && p < size ? data[p] : 0xFF; }

}  // namespace

int stkReadSignature(uint8_t* signature1, uint8_t* signature2, uint8_t* signature3) {
  Request request;
  if (!request.send({stk::kReadSignature, stk::kEndOfRequest})) return request.result();
  // The answer holds the in-sync byte, the three signature bytes and the ok byte. The out-pointers
  // are written only after both checks pass, so a failed exchange leaves them untouched.
  uint8_t answer[5];
  if (int result = readAnswer(answer, 5); result != kStkOk) return result;
  if (answer[0] != stk::kInSync) return kStkNotInSync;
  if (answer[4] != stk::kOk) return kStkNotOk;
  if (signature1) *signature1 = answer[1];
  if (signature2) *signature2 = answer[2];
  if (signature3) *signature3 = answer[3];
  return kStkOk;
}

int stkLoadAddress(uint16_t byteAddress) {
  // The byte address 0x0100 gives the word 0x0080, which is sent low byte first (0x80, 0x00). An
  // odd byte address loses its lowest bit.
  const uint16_t word = static_cast<uint16_t>(byteAddress >> 1);
  Request request;
  if (!request.send({stk::kLoadAddress, static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8),
                     stk::kEndOfRequest}))
    return request.result();
  return simpleAnswer();
}

int stkProgramPage(uint16_t size, const uint8_t* data) {
  Request request;
  if (!request.send({stk::kProgramPage, 0x00, static_cast<uint8_t>(stk::kPageSize), stk::kMemoryFlash}))
    return request.result();
  // With null data or size 0 the page is all 0xFF. With a size above 128, only the first 128 bytes
  // are sent.
  for (unsigned p = 0; p < stk::kPageSize; ++p)
    if (!request.send(pageByte(size, data, p))) return request.result();
  if (!request.send(stk::kEndOfRequest)) return request.result();
  return simpleAnswer();
}

int stkVerifyPage(uint16_t size, const uint8_t* data) {
  Request request;
  if (!request.send({stk::kReadPage, 0x00, static_cast<uint8_t>(stk::kPageSize), stk::kMemoryFlash,
                     stk::kEndOfRequest}))
    return request.result();
  uint8_t value = 0;
  if (!readByte(value)) return kStkReadFailed;
  if (value != stk::kInSync) return kStkNotInSync;
  // A difference is counted instead of returned, so all 128 data bytes and the closing byte are
  // consumed before -99. The next exchange then finds no page bytes left in the input.
  unsigned differences = 0;
  for (unsigned p = 0; p < stk::kPageSize; ++p) {
    if (!readByte(value)) return kStkReadFailed;
    if (value != pageByte(size, data, p)) ++differences;
  }
  if (!readByte(value)) return kStkReadFailed - 1;
  if (value != stk::kOk) return kStkNotOk;
  return differences ? kStkPageDiffers : kStkOk;
}

int stkLeaveProgMode() {
  Request request;
  if (!request.send({stk::kLeaveProgMode, stk::kEndOfRequest})) return request.result();
  return simpleAnswer();
}

}  // namespace firmware
