#pragma once
// The 16-bit key codes of the text-mode programs, as the old keyboard service
// delivered them: a plain key is its character code (code page 437), an
// extended key (function and cursor keys) is 256 plus its scan code.
// The installer's exit-key lists compare the low byte against these scan
// codes, so the values are frozen: never renumber.

#include <cstdint>

namespace orbilo::console::keys {

using KeyCode = std::uint16_t;

[[nodiscard]] constexpr KeyCode extended(std::uint8_t scanCode) {
  return static_cast<KeyCode>(256 + scanCode);
}
[[nodiscard]] constexpr bool isExtended(KeyCode key) { return key >= 256; }

inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kCtrlT = 20;
inline constexpr KeyCode kCtrlY = 25;
inline constexpr KeyCode kEsc = 27;

inline constexpr KeyCode kF1 = extended(0x3B);  // 315
inline constexpr KeyCode kF2 = extended(0x3C);  // 316
inline constexpr KeyCode kF3 = extended(0x3D);
inline constexpr KeyCode kF4 = extended(0x3E);
inline constexpr KeyCode kF5 = extended(0x3F);
inline constexpr KeyCode kF6 = extended(0x40);
inline constexpr KeyCode kF7 = extended(0x41);
inline constexpr KeyCode kF8 = extended(0x42);
inline constexpr KeyCode kF9 = extended(0x43);
inline constexpr KeyCode kF10 = extended(0x44);
inline constexpr KeyCode kHome = extended(0x47);       // 327
inline constexpr KeyCode kUp = extended(0x48);         // 328
inline constexpr KeyCode kPageUp = extended(0x49);     // 329
inline constexpr KeyCode kLeft = extended(0x4B);       // 331
inline constexpr KeyCode kRight = extended(0x4D);      // 333
inline constexpr KeyCode kEnd = extended(0x4F);        // 335
inline constexpr KeyCode kDown = extended(0x50);       // 336
inline constexpr KeyCode kPageDown = extended(0x51);   // 337
inline constexpr KeyCode kInsert = extended(0x52);     // 338
inline constexpr KeyCode kDel = extended(0x53);        // 339
inline constexpr KeyCode kCtrlLeft = extended(0x73);   // 371
inline constexpr KeyCode kCtrlRight = extended(0x74);  // 372
inline constexpr KeyCode kCtrlEnd = extended(0x75);
inline constexpr KeyCode kCtrlHome = extended(0x77);

// Frozen values, checked where they are made.
static_assert(kF1 == 315 && kF2 == 316 && kF10 == 324);
static_assert(kHome == 327 && kUp == 328 && kPageUp == 329 && kLeft == 331 && kRight == 333);
static_assert(kEnd == 335 && kDown == 336 && kPageDown == 337 && kInsert == 338 && kDel == 339);
static_assert(kCtrlLeft == 371 && kCtrlRight == 372 && kCtrlEnd == 373 && kCtrlHome == 375);

}  // namespace orbilo::console::keys
