/*
 * Holds the layout, default text and permitted characters of the form's fields in one table and
 * derives the editor's settings from it.
 */
#include "installer/flow/form_fields.h"

#include "installer/textwindows/char_sets.h"

namespace orbilo::installer {
namespace {

// Exit keys as bytes: Esc, Enter, and the scan codes of Up, Down and F2.
constexpr char kExitKeys[] = {27, 13, 0x48, 0x50, 0x3C};

// The rows must stand in the order of FormFieldIndex, which is used as the index. The directory
// shows 21 of up to 78 characters, in columns 13 to 33, just short of the group field at 35.
constexpr std::array<FormField, kFormFieldCount> kFields{{
    {"c", 4, 9, 1, 1, charsets::kDrives,
     "Laufwerk angeben zB.(c,d,e,f)   Bitte nur ein Zeichen ohne Doppelpunkt"},
    {"orbilo", 13, 9, 21, 78, charsets::kGeneral,
     "Verzeichnis angeben zB. orbilo. Ein neues Verzeichnis wird angelegt."},
    {"Termine", 35, 9, 9, 9, charsets::kLetters, "Gruppenbezeichnung angeben. Bitte nur ein Wort!"},
}};

}  // namespace

// The index is not checked; it must lie from 0 to kFormFieldCount - 1.
const FormField& formField(int index) { return kFields[static_cast<std::size_t>(index)]; }

FieldSetup fieldSetupOf(int index) {
  const FormField& field = formField(index);
  FieldSetup setup;
  setup.column = field.column;
  setup.row = field.row;
  setup.maxLength = field.maxLength;
  setup.visibleWidth = field.visibleWidth;
  setup.allowed = field.allowed;
  // The length is given explicitly because the array has no terminating zero.
  setup.exitKeys = std::string_view(kExitKeys, sizeof kExitKeys);
  setup.attribute = kEditAttribute;
  return setup;
}

}  // namespace orbilo::installer
