#pragma once
// Firmware archives for tests, made by 7-Zip the way the archive makers' tools make them, and
// a few byte-level looks into and changes of what it wrote.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace ziptest {

using Bytes = std::vector<uint8_t>;

inline std::string toText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Content that deflates well, and content that does not (7-Zip then stores it even when asked
// to compress).
inline Bytes compressibleImage(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i / 64) % 7 == 0 ? i : 0xFF);
  return bytes;
}
inline Bytes noisyImage(std::size_t size, uint32_t seed = 1) {
  Bytes bytes(size);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

enum class Method { Store, Deflate };

// How 7-Zip protects the entry: AES-256, the classic ZIP encryption, or not at all.
enum class Encryption { Aes256, ZipCrypto, None };

// Makes `archive` holding one entry named `entryName` with `content`, AES-256 encrypted with
// `password` (or as `encryption` says), by running 7zz in a scratch folder.
inline void make7zArchive(const std::string& archive, const std::string& entryName, const Bytes& content,
                          const std::string& password, Method method, Encryption encryption = Encryption::Aes256) {
  testsupport::TempFolder scratch;
  testsupport::writeFile(scratch.path() + entryName, toText(content));
  std::vector<std::string> args = {"a", "-tzip"};
  if (encryption != Encryption::None) {
    args.push_back(encryption == Encryption::Aes256 ? "-mem=AES256" : "-mem=ZipCrypto");
    args.push_back("-p" + password);
  }
  for (const char* arg : {method == Method::Store ? "-mx0" : "-mx9", "-bso0", "-bsp0"}) args.push_back(arg);
  args.push_back(archive);
  args.push_back(entryName);
  testsupport::ChildProcess zip("/usr/bin/7zz", args, {}, scratch.path());
  ASSERT_TRUE(zip.started());
  const auto code = zip.waitForExit(std::chrono::seconds(120));
  ASSERT_TRUE(code.has_value()) << "7zz did not finish";
  ASSERT_EQ(*code, 0) << "7zz failed for " << archive;
}

inline uint16_t get16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
inline uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | (static_cast<uint32_t>(get16(b, at + 2)) << 16); }
inline void put16(Bytes& b, std::size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

inline uint32_t crc32(const Bytes& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// What the first local header of a single-entry archive says about its entry.
struct EntryLayout {
  uint16_t method = 0;         // 99: AES
  uint16_t aesVersion = 0;     // 1: AE-1, 2: AE-2
  uint8_t aesStrength = 0;     // 3: 256-bit key
  uint16_t innerMethod = 0;    // 0 stored, 8 deflated
  std::size_t dataOffset = 0;  // where the entry's stored bytes begin
  uint32_t dataSize = 0;       // salt, check value, payload, authentication code
  std::size_t localAesField = 0;
  std::size_t centralHeader = 0;
  std::size_t centralAesField = 0;
};

inline std::optional<std::size_t> findField(const Bytes& b, std::size_t start, std::size_t length, uint16_t id) {
  for (std::size_t i = start; i + 4 <= start + length;) {
    if (get16(b, i) == id) return i;
    i += 4 + get16(b, i + 2);
  }
  return std::nullopt;
}

inline EntryLayout layoutOf(const Bytes& b) {
  EntryLayout layout;
  EXPECT_EQ(get32(b, 0), 0x04034B50u);
  layout.method = get16(b, 8);
  layout.dataSize = get32(b, 18);
  const uint16_t nameLength = get16(b, 26);
  const uint16_t extraLength = get16(b, 28);
  layout.dataOffset = 30u + nameLength + extraLength;
  if (auto field = findField(b, 30u + nameLength, extraLength, 0x9901)) {
    layout.localAesField = *field;
    layout.aesVersion = get16(b, *field + 4);
    layout.aesStrength = b.at(*field + 8);
    layout.innerMethod = get16(b, *field + 9);
  }
  for (std::size_t i = b.size() - 4; i > 0; --i)
    if (get32(b, i) == 0x02014B50u) {
      layout.centralHeader = i;
      break;
    }
  const std::size_t c = layout.centralHeader;
  if (auto field = findField(b, c + 46 + get16(b, c + 28), get16(b, c + 30), 0x9901)) layout.centralAesField = *field;
  return layout;
}

// Turns an AE-2 entry into AE-1 (the form that also carries the plaintext's CRC), with the CRC
// of `plain` XORed by crcFlip.
inline Bytes asAe1(Bytes archive, const Bytes& plain, uint32_t crcFlip = 0) {
  const EntryLayout layout = layoutOf(archive);
  const uint32_t crc = crc32(plain) ^ crcFlip;
  put32(archive, 14, crc);
  put16(archive, layout.localAesField + 4, 1);
  put32(archive, layout.centralHeader + 16, crc);
  put16(archive, layout.centralAesField + 4, 1);
  return archive;
}

}  // namespace ziptest
