/*
 * Converts whole texts between UTF-8, UTF-16 and the two code pages, with char32_t as the common
 * form in between. UTF-8 input is read one character at a time by decodeOne, which reports length
 * 0 for malformed bytes; the strict conversions then give up the whole text, while printableUtf8
 * substitutes and goes on. UTF-8 output is built by appendUtf8. No state is kept between calls.
 */
#include "platform/codec/codec.h"

namespace orbilo::codec {

// The value picks the length, and each trailing byte carries six bits: U+20AC becomes E2 82 AC.
// The caller must pass a valid character, since surrogates and values above 0x10FFFF are not
// checked here.
void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

namespace {

// The character that starts at `i`: its length in bytes, 0 when the bytes
// there are no well-formed UTF-8.
std::size_t decodeOne(std::string_view utf8, std::size_t i, char32_t& ch) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  int extra = 0;
  // Smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to 0,
  // below 0x80, and is refused.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ch = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, ch = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, ch = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, ch = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // i + extra is the index of the sequence's last byte, so the loop below cannot read past the
  // end.
  if (i + static_cast<std::size_t>(extra) >= utf8.size()) return 0;  // truncated sequence
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (next & 0x3F);
  }
  if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return 1 + static_cast<std::size_t>(extra);
}

}  // namespace

std::optional<std::u32string> decodeUtf8(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    const std::size_t n = decodeOne(utf8, i, ch);
    if (n == 0) return std::nullopt;
    out += ch;
    i += n;
  }
  return out;
}

bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

std::string printableUtf8(std::string_view utf8, bool keepLineBreaks) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    const std::size_t n = decodeOne(utf8, i, ch);
    // A bad sequence costs one byte only, so reading resumes at the next possible start: E2 82 41
    // gives two replacement characters and then "A". As i has already moved on, the CR test below
    // looks at the following byte.
    i += n == 0 ? 1 : n;
    if (n == 0) {
      appendUtf8(out, kReplacement);
    } else if (ch == '\n' && keepLineBreaks) {
      out += '\n';
    } else if (ch == '\r' && keepLineBreaks && i < utf8.size() && utf8[i] == '\n') {
      continue;  // CRLF is one line break
    } else if (ch == '\t' || ch == '\n' || ch == '\r') {
      out += ' ';
    } else {
      appendUtf8(out, isControl(ch) ? kReplacement : ch);
    }
  }
  return out;
}

std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  // Reads two bytes, so i + 1 must be in range; the even size checked above ensures that.
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return littleEndian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t ch = unit(i);
    if (ch >= 0xDC00 && ch <= 0xDFFF) return std::nullopt;  // a low half first
    if (ch >= 0xD800 && ch <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low half; the loop's own step skips the high one.
      i += 2;
    }
    appendUtf8(out, ch);
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t ch : text) appendUtf8(out, ch);
  return out;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

namespace {

// One unencodable character discards the whole result. An empty text succeeds with an empty
// string.
template <typename Encode>
std::optional<std::string> encodeAll(std::string_view utf8, Encode encode) {
  const auto text = decodeUtf8(utf8);
  if (!text) return std::nullopt;
  std::string out;
  out.reserve(text->size());
  for (char32_t ch : *text) {
    const auto byte = encode(ch);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace

std::optional<std::string> utf8ToCp1252(std::string_view utf8) { return encodeAll(utf8, unicodeToCp1252); }

std::optional<std::string> utf8ToCp437(std::string_view utf8) { return encodeAll(utf8, unicodeToCp437); }

// Applies the same per-character test as utf8ToCp1252, so for valid UTF-8 it names a character
// exactly when that conversion refuses.
std::optional<char32_t> firstNonCp1252(std::string_view utf8) {
  const auto text = decodeUtf8(utf8);
  if (!text) return std::nullopt;
  for (char32_t ch : *text) {
    if (!unicodeToCp1252(ch)) return ch;
  }
  return std::nullopt;
}

}  // namespace orbilo::codec
