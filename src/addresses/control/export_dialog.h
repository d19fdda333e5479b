#pragma once
// "Adressensteuerdatei" (template STEUERDATEI): writes the address file to
// "adressen.txt" in the current directory for a mail merge, and lists the
// written lines as a check list.
//
// "Sichern Selbst definiert" writes what the form says: the control record,
// the chosen fields, the filters of name, street, postcode/town and
// matchcode, the separators. "Sichern Word für Windows" and "Sichern CSV mit
// Kopfzeile" first put their fixed form into the dialog, then write every
// address. The file is UTF-8 unless "Windows-Zeichensatz" is checked.
// "Formelanfänge entschärfen" (on unless turned off) keeps spreadsheets from
// reading a field as a formula (export_line.h). The fields, separators,
// character set and that choice are remembered in win.ini.
//
// Records are read through the address book's current record, so after an
// export it holds the last address of the walk.

#include <QDialog>
#include <QString>
#include <memory>

#include "addresses/export/export_settings.h"

namespace Ui {
class STEUERDATEI;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::addresses {

inline constexpr int kExportHelpContext = 118;

// Control ids beyond the standard buttons (frozen: tests use them).
inline constexpr int kIdControlRecord = 601;
inline constexpr int kIdCheckList = 603;
inline constexpr int kIdFieldSeparator = 600;
inline constexpr int kIdRecordSeparator = 602;
inline constexpr int kIdFirstFieldBox = 201;    // 201..209 in line order
inline constexpr int kIdFirstComparison = 301;  // 301..304
inline constexpr int kIdFirstFilter = 101;      // 101..104
inline constexpr int kIdExportCustom = 350;
inline constexpr int kIdExportWord = 351;
inline constexpr int kIdExportCsv = 352;
inline constexpr int kIdWindowsCharset = 604;
inline constexpr int kIdGuardFormulas = 605;
inline constexpr int kIdExportResult = 606;

class STEUERDATEI : public QDialog {
  Q_OBJECT

 public:
  // `walkIndex`: the index whose order the file follows (the address book's
  // current one; name order from the planner).
  STEUERDATEI(shell::AppState& state, QWidget* owner, int walkIndex);
  ~STEUERDATEI() override;

  // Where the file goes; QDir::current()/adressen.txt unless set.
  void setTargetPath(const QString& path) { targetPath_ = path; }
  [[nodiscard]] const QString& targetPath() const { return targetPath_; }

  // The settings as the form shows them (for "Sichern Selbst definiert").
  [[nodiscard]] ExportSettings formSettings() const;

 private:
  void recallChoice();
  void showFixedForm(const ExportSettings& fixed);
  void exportCustom();
  void exportWord();
  void exportCsv();
  void write(const ExportSettings& settings);
  void enableFilters();

  shell::AppState& state_;
  int walkIndex_;
  QString targetPath_;
  std::unique_ptr<Ui::STEUERDATEI> ui_;
};

// Runs the dialog modally over `owner`.
void runExportDialog(shell::AppState& state, QWidget* owner, int walkIndex);

}  // namespace orbilo::addresses
