/*
 * Moves the three day colours between the appointment file's records and AppState, where painters
 * look them up. Loading fills each entry from its record or a default; saving writes each entry
 * back. Both use the shared record buffers in AppState and overwrite what they held.
 */
#include "views/colours/calendar_palette.h"

#include <QWidget>
#include <array>

#include "appstate/app_state.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"

namespace orbilo::views {
namespace {

using appointments::ColourSlot;

// Position is the entry index, so this order must match kSundayEntry, kWeekdayEntry and
// kHolidayEntry; otherwise colours would be loaded and saved under the wrong day kind.
constexpr std::array<ColourSlot, kPaletteEntries> kSlots{ColourSlot::Sunday, ColourSlot::Weekday,
                                                         ColourSlot::Holiday};

shell::PaletteEntry entryOf(appointments::Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

}  // namespace

bool loadCalendarPalette(shell::AppState& state) {
  const int handle = state.appointmentStore;
  const bool canRead = state.hasAppointmentFile();
  // btSelect's result tells where the position stands, not whether it worked.
  if (canRead) (void)state.access.select(handle, appointments::kPrimaryIndex);
  for (int i = 0; i < kPaletteEntries; ++i) {
    appointments::AppointmentRecord& probe = state.probeRecord;
    probe.setPrimaryKey(appointments::colourKey(kSlots[i]));
    // Any result but 1 counts as missing. Without an open file the read is skipped, so all entries
    // get defaults.
    const bool found = canRead && state.access.recRead(handle, probe.data()) == 1;
    state.calendarPalette[i] =
        entryOf(found ? appointments::colourOf(probe) : appointments::defaultColour(kSlots[i]));
  }
  return true;
}

void saveCalendarPalette(shell::AppState& state) {
  if (!state.hasAppointmentFile()) return;
  // Each entry is written on its own, so a failure does not keep the later ones from being tried.
  for (int i = 0; i < kPaletteEntries; ++i) {
    const shell::PaletteEntry e = state.calendarPalette[i];
    appointments::makeColourRecord(state.workRecord, kSlots[i], {e.red, e.green, e.blue});
    // A failure has shown the access layer's message; the palette keeps the colours for this run.
    (void)appointments::writeOrAdd(state.access, state.appointmentStore, state.workRecord, state.probeRecord);
  }
}

QColor paletteColor(const shell::AppState& state, int entry) {
  // An entry of -1 or 3 gets the weekday colour instead of reading outside the array.
  const shell::PaletteEntry e =
      state.calendarPalette[entry >= 0 && entry < kPaletteEntries ? entry : kWeekdayEntry];
  return QColor(e.red, e.green, e.blue);
}

QBrush paletteBrush(const shell::AppState& state, int entry) { return QBrush(paletteColor(state, entry)); }

void repaintPaletteWindows(shell::AppState& state) {
  for (QWidget* window : {state.monthCalendarWindow.data(), state.yearCalendarWindow.data(),
                          state.overviewWindow.data(), state.plannerWindow.data()}) {
    // Windows that are not open are null and are skipped.
    if (window) window->update();
  }
}

}  // namespace orbilo::views
