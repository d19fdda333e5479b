#pragma once
// The check marks of the day planner's menu "TMENU" that show the option
// flags, behind an interface so the settings code needs no menu: the planner
// plugs its real menu in (menu_option_marks.h), tests use MapOptionMarks.
//
// Menu item ids (frozen):
//   105 "Alarm aus"  106 "Alarm ein"           bit 0x0001 through 106
//   175 "Ein"        176 "Aus" of "T&erminsuche"  bit 0x0200 through 175
//   151 "&Alle Zeiten anzeigen"                bit 0x0100
//   152 .. 158 "&2 Zeichen" .. "&8 Zeichen"     bits 0x0002 .. 0x0080

#include <map>

namespace orbilo::shell {

inline constexpr int kItemAlarmOff = 105;
inline constexpr int kItemAlarmOn = 106;
inline constexpr int kItemAllSlots = 151;
inline constexpr int kItemWidth2 = 152;  // .. 158 for width 8
inline constexpr int kItemWidth8 = 158;
inline constexpr int kItemSearchOn = 175;
inline constexpr int kItemSearchOff = 176;

class OptionMarks {
 public:
  virtual ~OptionMarks() = default;
  [[nodiscard]] virtual bool isChecked(int item) const = 0;
  virtual void setChecked(int item, bool checked) = 0;
};

// Check marks held in a map (unknown items are unchecked).
class MapOptionMarks final : public OptionMarks {
 public:
  [[nodiscard]] bool isChecked(int item) const override {
    const auto it = marks_.find(item);
    return it != marks_.end() && it->second;
  }
  void setChecked(int item, bool checked) override { marks_[item] = checked; }

 private:
  std::map<int, bool> marks_;
};

}  // namespace orbilo::shell
