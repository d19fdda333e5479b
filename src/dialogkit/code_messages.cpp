/*
 * Finds the German text of a message code by a linear search through a constant table, and tells
 * the one success code from the rest. Neither function keeps state, and the returned views point
 * at string literals, so they stay valid for the whole run.
 */
#include "dialogkit/code_messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orbilo::dialogkit {
namespace {

// Texts as the user has always seen them, trailing blanks included.
constexpr std::array<std::pair<int, std::string_view>, 14> kCodeTexts{{
    {10, "Datum ungültig!"},
    {15, "Datum ungültig!"},
    {20, "Geben Sie einen oder mehrere Zeitabschnitte ein!"},
    {30, "Geben Sie einen oder mehrere Zeitabschnitte ein!"},
    {35, "Geben Sie eine Bezeichnung ein!"},
    {40, "Der eingegebene Termin überschneidet sich!"},
    {50, "Der eingegebene Termin ist OK."},
    {60, "Datensatz existiert nicht !"},
    {70, "Es existiert schon ein Eintrag "},
    {80, "Zeiteinträge?! maximal 26 mindestens 1 ! "},
    {90, "Machen Sie zuerst eine Zeiteinteilung!"},
    {92, "Geben Sie mindestens einen Wochentag an!"},
    {94, "Legen Sie mindestens ein Terminobjekt an."},
    {98, "Öffnen, oder erstellen Sie erst eine Termindatei"},
}};

constexpr std::string_view kUnknown = "Unbekannter Fehler !";

}  // namespace

std::string_view codeMessageText(int code) {
  // Compares for equality only, so the rows need no order; if a code stood twice, its first row
  // would win.
  const auto it = std::find_if(kCodeTexts.begin(), kCodeTexts.end(),
                               [code](const auto& entry) { return entry.first == code; });
  return it == kCodeTexts.end() ? kUnknown : it->second;
}

// Only 50 counts as a success.
bool codeMessageIsGoodNews(int code) { return code == kCodeFixedOk; }

}  // namespace orbilo::dialogkit
