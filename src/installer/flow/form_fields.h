#pragma once
// The three fields of the installation form: drive, directory, group.

#include <array>
#include <string>
#include <string_view>

#include "installer/textwindows/field_editor.h"

namespace orbilo::installer {

enum FormFieldIndex : int { kDriveField, kDirectoryField, kGroupField, kFormFieldCount };

struct FormField {
  std::string_view defaultText;
  int column, row;  // screen position of the field
  int visibleWidth;
  int maxLength;
  std::string_view allowed;
  const char* hint;  // UTF-8, shown in the hint window while the field is edited
};

[[nodiscard]] const FormField& formField(int index);

// The editor's view of a field: edited in attribute 0x1E, ended by Esc,
// Enter, Up, Down and F2.
[[nodiscard]] FieldSetup fieldSetupOf(int index);

inline constexpr std::uint8_t kFieldAttribute = 0x3F;  // shown, not edited
inline constexpr std::uint8_t kEditAttribute = 0x1E;   // while edited

}  // namespace orbilo::installer
