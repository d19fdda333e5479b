#pragma once
// The dialog "Synchronisation" (SYNCHRONISATION): the planner's calendar
// sync settings for the open appointment file, and the password, which goes
// to the desktop keyring (the caller stores it; the dialog only says whether
// a keyring is there and whether it already holds one). Without a keyring
// the password field is closed and the dialog says why: the password is
// kept nowhere else, so the sync cannot run.
//
// Controls by id: 2801 URL, 2802 user, 2803 password, 2804 the keyring's
// note, 2805 "one calendar for all objects", 2806 its calendar, 2807 "one
// calendar per object", 2811..2815 the calendars of the objects 851..855,
// 2808 the minutes of the periodic sync, 2809 what is wrong with the input,
// OK (1) and Zurück (275).

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "appointments/planner/object_box.h"
#include "appointments/planner/sync_settings.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace orbilo::planner {

inline constexpr const char* kSyncDialog = "SYNCHRONISATION";
inline constexpr int kSyncUrl = 2801;
inline constexpr int kSyncUser = 2802;
inline constexpr int kSyncPassword = 2803;
inline constexpr int kSyncKeyringNote = 2804;
inline constexpr int kSyncAllInOne = 2805;
inline constexpr int kSyncCalendar = 2806;
inline constexpr int kSyncPerObject = 2807;
inline constexpr int kSyncMinutes = 2808;
inline constexpr int kSyncProblem = 2809;
inline constexpr int kSyncObjectCalendar = 2811;  // + 0..4 for the objects 851..855

struct SyncDialogInput {
  SyncSettings settings;
  std::vector<ObjectName> objects;  // the objects with a name
  QString keyringProblem;           // why no keyring keeps the password; empty: one does
  bool passwordKept = false;        // the keyring holds one for these settings
};

class SyncSettingsDialog final : public QDialog {
 public:
  SyncSettingsDialog(QWidget* owner, const SyncDialogInput& input);

  [[nodiscard]] SyncSettings settings() const;
  // The password typed; empty keeps the one in the keyring.
  [[nodiscard]] QString password() const;

  void accept() override;

 private:
  void showPairing();

  SyncDialogInput input_;
  QLineEdit* url_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QRadioButton* allInOne_ = nullptr;
  QRadioButton* perObject_ = nullptr;
  QLineEdit* calendar_ = nullptr;
  std::vector<QLineEdit*> objectCalendars_;  // of the objects with a name, by object
  QSpinBox* minutes_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace orbilo::planner
