#pragma once
// Writes small LHA archives by hand (level-2 headers, stored "-lh0-"
// entries), so tests can make entries no well-behaved archiver would:
// absolute names, "../" names, links that point anywhere.
//
// Level-2 header layout, little-endian:
//   0  2  header size (whole header, extended headers included)
//   2  5  method "-lh0-"
//   7  4  packed size          11 4  original size
//   15 4  modification time (Unix)
//   19 1  0x20                 20 1  level 2
//   21 2  CRC-16 of the data   23 1  operating system ('U')
//   24 2  size of the first extended header (0: none)
//   then extended headers: type (1), data, size of the next (2)
// Extended header 0x00 holds the header's CRC-16, 0x01 the file name, 0x50
// the Unix mode. A symbolic
// link is named "name|target" with a link mode.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace orbilo::testing {

inline std::uint16_t lhaCrc16(const std::string& data) {
  std::uint16_t crc = 0;
  for (const unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

struct LhaEntry {
  std::string name;
  std::string data;
  std::optional<std::uint16_t> unixMode;
};

inline void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string lhaHeader(const LhaEntry& entry) {
  std::string ext;
  auto extended = [&](std::uint8_t type, const std::string& body) {
    std::string block(1, static_cast<char>(type));
    block += body;
    return block;
  };
  // 0x00 carries the CRC-16 of the whole header, computed with itself zero.
  std::vector<std::string> blocks{extended(0x00, std::string(2, '\0')), extended(0x01, entry.name)};
  if (entry.unixMode) {
    std::string mode;
    putLe(mode, *entry.unixMode, 2);
    blocks.push_back(extended(0x50, mode));
  }
  std::string header;
  header += "-lh0-";
  putLe(header, static_cast<std::uint32_t>(entry.data.size()), 4);
  putLe(header, static_cast<std::uint32_t>(entry.data.size()), 4);
  putLe(header, 1700000000u, 4);
  header += '\x20';
  header += '\x02';
  putLe(header, lhaCrc16(entry.data), 2);
  header += 'U';
  // Each block is followed by the size of the next (type + data + 2).
  putLe(header, static_cast<std::uint32_t>(blocks[0].size() + 2), 2);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    header += blocks[i];
    putLe(header, i + 1 < blocks.size() ? static_cast<std::uint32_t>(blocks[i + 1].size() + 2) : 0u, 2);
  }
  std::string whole;
  putLe(whole, static_cast<std::uint32_t>(header.size() + 2), 2);
  whole += header;
  const std::size_t crcAt = 2 + 24 + 1;  // behind the fixed part and the 0x00 type byte
  const std::uint16_t crc = lhaCrc16(whole);
  whole[crcAt] = static_cast<char>(crc & 0xFF);
  whole[crcAt + 1] = static_cast<char>(crc >> 8);
  return whole;
}

inline void writeLhaArchive(const std::filesystem::path& file, const std::vector<LhaEntry>& entries) {
  std::string out;
  for (const auto& entry : entries) out += lhaHeader(entry) + entry.data;
  out += '\0';
  std::ofstream(file, std::ios::binary) << out;
}

}  // namespace orbilo::testing
