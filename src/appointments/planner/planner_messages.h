#pragma once
// The day planner's own messages (exclamation icon, no caption of their own)
// and the question before deleting. Texts are the program's; keep them
// exactly as they stand.

#include <QString>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::planner {

inline const QString kNeedFileMessage = QStringLiteral("Öffnen, oder erstellen Sie erst eine Termindatei");
inline const QString kNeedDivisionMessage = QStringLiteral("Machen Sie zuerst eine Zeiteinteilung!");
inline const QString kNeedObjectMessage = QStringLiteral("Legen Sie mindestens ein Terminobjekt an.");
inline const QString kBadDateMessage = QStringLiteral("Datum ungültig!");
inline const QString kUnknownErrorMessage = QStringLiteral("Unbekannter Fehler !");
inline const QString kDeleteQuestion = QStringLiteral("Selektierten Einträge in der Terminliste löschen?");
// The delete question's caption: fixed, so it never shows the text of
// whatever record was read last.
inline const QString kDeleteCaption = QStringLiteral("Einträge löschen");

// Whether the open file has a "**ZEITRAUM" record (index 0 selected, exact
// read through workRecord). False without a file.
[[nodiscard]] bool timeDivisionStored(shell::AppState& state);

}  // namespace orbilo::planner
