#include "store/engine/file_header.h"

namespace orbilo::store {

void FileHeader::setName(const std::string& path) {
  std::size_t n = path.size();
  if (n > kNameSize - 1) {
    n = kNameSize - 1;
    // Step back over UTF-8 continuation bytes so the cut keeps whole characters.
    while (n > 0 && (static_cast<unsigned char>(path[n]) & 0xC0) == 0x80) --n;
  }
  std::memset(bytes_.data() + kNameOffset, 0, kNameSize);
  std::memcpy(bytes_.data() + kNameOffset, path.data(), n);
}

std::string FileHeader::name() const {
  const char* p = reinterpret_cast<const char*>(bytes_.data() + kNameOffset);
  return std::string(p, ::strnlen(p, kNameSize));
}

}  // namespace orbilo::store
