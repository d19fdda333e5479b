#include "records/settings/settings.h"

#include <array>

namespace orbilo::shell {
namespace {

constexpr std::size_t kBlock = SettingsBlock::kSize;

// Closes the host on every way out of a block operation.
class OpenHost {
 public:
  explicit OpenHost(SettingsHost& host) : host_(host), open_(host.open()) {}
  ~OpenHost() {
    if (open_) host_.close();
  }
  OpenHost(const OpenHost&) = delete;
  OpenHost& operator=(const OpenHost&) = delete;
  [[nodiscard]] bool ok() const { return open_; }

 private:
  SettingsHost& host_;
  bool open_;
};

struct FlagItem {
  int item;
  std::uint32_t bit;
};

// The order saveOptionFlags collects them in.
constexpr std::array<FlagItem, 10> kFlagItems = {{{kItemAlarmOn, kFlagAlarmOn},
                                                  {kItemSearchOn, kFlagSearchMissed},
                                                  {kItemAllSlots, kFlagAllSlots},
                                                  {152, 0x0002},
                                                  {153, 0x0004},
                                                  {154, 0x0008},
                                                  {155, 0x0010},
                                                  {156, 0x0020},
                                                  {157, 0x0040},
                                                  {158, 0x0080}}};

}  // namespace

int Settings::readSettingsBlock() {
  OpenHost open(host_);
  if (!open.ok()) return 0;
  const auto size = host_.size();
  if (!size) return 0;
  if (*size >= kBlock) {
    SettingsBlock read;
    if (host_.readAt(*size - kBlock, read.bytes()) != kBlock) return 0;
    if (read.hasMagic()) {
      block_ = read;
      return 1;
    }
  }
  // No block yet (a host shorter than a block has none either).
  return appendFreshBlock(*size);
}

int Settings::appendFreshBlock(std::uint64_t hostSize) {
  block_ = SettingsBlock::fresh();
  const bool written = host_.writeAt(hostSize, block_.bytes()) == kBlock && host_.sync();
  if (written) return 1;
  // Leave the host as it was: a torn block would be taken for foreign bytes.
  (void)host_.truncate(hostSize);  // if even this fails there is nothing left to try; 0 says so
  return 0;
}

int Settings::writeSettingsBlock() {
  if (!block_.hasMagic()) return 0;  // would make the host's block unrecognisable
  OpenHost open(host_);
  if (!open.ok()) return 0;
  const auto size = host_.size();
  if (!size || *size < kBlock) return 0;
  const std::uint64_t at = *size - kBlock;
  SettingsBlock current;
  if (host_.readAt(at, current.bytes()) != kBlock || !current.hasMagic()) return 0;
  if (host_.writeAt(at, block_.bytes()) == kBlock && host_.sync()) return 2;
  (void)host_.writeAt(at, current.bytes());  // put the old block back
  return 0;
}

void Settings::applyOptionFlags(OptionMarks& marks, std::uint32_t& optionFlags, int& overviewSectionWidth) {
  (void)readSettingsBlock();  // the buffer's flags count even when this fails
  optionFlags = block_.optionFlags();
  marks.setChecked((optionFlags & kFlagAlarmOn) ? kItemAlarmOn : kItemAlarmOff, true);
  marks.setChecked((optionFlags & kFlagSearchMissed) ? kItemSearchOn : kItemSearchOff, true);
  if (optionFlags & kFlagAllSlots) marks.setChecked(kItemAllSlots, true);
  for (int item = kItemWidth2; item <= kItemWidth8; ++item) {
    const std::uint32_t bit = kFlagWidth2 << (item - kItemWidth2);
    const bool set = (optionFlags & bit) != 0;
    marks.setChecked(item, set);
    if (set) overviewSectionWidth = 2 + (item - kItemWidth2);  // the last set bit wins
  }
}

void Settings::saveOptionFlags(OptionMarks& marks, std::uint32_t& optionFlags, int& overviewSectionWidth) {
  optionFlags = 0;
  for (const FlagItem& f : kFlagItems)
    if (marks.isChecked(f.item)) optionFlags |= f.bit;
  block_.setOptionFlags(optionFlags);
  // No message by design (the contract above); the flags stay in the buffer
  // and count for this run.
  (void)writeSettingsBlock();
  applyOptionFlags(marks, optionFlags, overviewSectionWidth);
}

}  // namespace orbilo::shell
