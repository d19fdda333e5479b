/*
 * Finds a store file by name and reads byte ranges from it through one buffered stream. The
 * constructor settles size and readability once, and readAt checks each request against that size.
 * It then tracks where the stream stands, so that it can choose between reading on, skipping ahead
 * and seeking.
 */
#include "tools/orbilo-store/raw_file.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace orbilo::storetools {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 0x7F may have.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::filesystem::path resolveStoreFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  const std::string wanted = path.filename().string();
  std::filesystem::path match;
  int matches = 0;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameIgnoringCase(it->path().filename().string(), wanted)) {
      // A bare name stays bare, without the "." used for the search.
      match = path.has_parent_path() ? dir / it->path().filename() : it->path().filename();
      ++matches;
    }
  }
  // With two matches, such as A.DAT and a.Dat for a.dat, picking one would be a guess.
  return matches == 1 ? match : path;
}

RawFile::RawFile(const std::filesystem::path& path) : path_(path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  buffer_.resize(kBufferSize);
  // The buffer must be set before open; a later call may have no effect.
  in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  in_.open(path, std::ios::binary | std::ios::in);
  if (!in_) return;
  size_ = std::filesystem::file_size(path, ec);
  ok_ = !ec;
}

bool RawFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Subtracting after the offset check avoids the overflow that offset + out.size() could cause.
  if (!ok_ || offset > size_ || out.size() > size_ - offset) return false;
  // A short step forward (records skipped because they are free) reads on
  // through the buffer: seekg would drop it and read the same block again.
  const bool shortStep =
      position_ != kPositionUnknown && offset > position_ && offset - position_ <= kBufferSize;
  if (shortStep) {
    const auto gap = static_cast<std::streamsize>(offset - position_);
    in_.ignore(gap);
    // After a partial skip the position is uncertain, so the next read has to seek.
    if (in_.gcount() != gap) {
      position_ = kPositionUnknown;
      return false;
    }
  } else if (offset != position_) {
    // A failed read leaves error bits set, and seekg would fail until they are cleared.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
  }
  in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  const bool whole = static_cast<std::size_t>(in_.gcount()) == out.size();
  position_ = whole ? offset + out.size() : kPositionUnknown;
  return whole;
}

}  // namespace orbilo::storetools
