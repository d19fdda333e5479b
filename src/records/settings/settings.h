#pragma once
// The settings block in its host and the option flags it carries.
//
// Contract:
//   readSettingsBlock()   1: the block buffer holds the host's block (made
//                         and appended first when the host had none: the
//                         host then grows by exactly 282 bytes). 0: the host
//                         cannot be opened, read, or the append failed; the
//                         host is then as it was (a partial append is cut
//                         back). No message either way.
//   writeSettingsBlock()  2: the buffer was written over the host's block.
//                         0: not written, the host unchanged: it cannot be
//                         opened, it does not end in a block (so the last 282
//                         bytes belong to something else), or the buffer is
//                         no block (no magic). A short write is undone.
//   applyOptionFlags()    re-reads the block; optionFlags takes the buffer's
//                         flags even when the read failed; sets the marks and
//                         the overview width as the menu shows them.
//   saveOptionFlags()     collects the flags from the marks, stores them in
//                         the buffer, writes it, then applyOptionFlags().

#include <cstdint>

#include "records/settings/option_marks.h"
#include "records/settings/settings_block.h"
#include "records/settings/settings_host.h"

namespace orbilo::shell {

// Width of one section of the graphic overview until the marks are applied.
inline constexpr int kDefaultSectionWidth = 8;

class Settings {
 public:
  explicit Settings(SettingsHost& host) : host_(host) {}

  [[nodiscard]] int readSettingsBlock();
  [[nodiscard]] int writeSettingsBlock();
  void applyOptionFlags(OptionMarks& marks, std::uint32_t& optionFlags, int& overviewSectionWidth);
  void saveOptionFlags(OptionMarks& marks, std::uint32_t& optionFlags, int& overviewSectionWidth);

  [[nodiscard]] SettingsBlock& block() { return block_; }
  [[nodiscard]] const SettingsBlock& block() const { return block_; }

 private:
  [[nodiscard]] int appendFreshBlock(std::uint64_t hostSize);

  SettingsHost& host_;
  SettingsBlock block_;
};

}  // namespace orbilo::shell
