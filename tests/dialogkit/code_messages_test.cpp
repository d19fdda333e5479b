#include "dialogkit/code_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace orbilo::dialogkit {
namespace {

constexpr std::string_view kUnknown = "Unbekannter Fehler !";

constexpr MessageCode kNamedCodes[] = {
    kCodeInvalidDate,    kCodeInvalidDateAlt, kCodeNoSlotsForPrint, kCodeNoSlots,     kCodeNoTitle,
    kCodeOverlap,        kCodeFixedOk,        kCodeNoRecord,        kCodeEntryExists, kCodeSlotCountRange,
    kCodeNoTimeDivision, kCodeNoWeekday,      kCodeNoObject,        kCodeNoFile,
};

TEST(CodeMessages, EveryNamedCodeHasATextAndOtherCodesTheFallback) {
  std::set<int> named;
  for (const MessageCode code : kNamedCodes) {
    named.insert(code);
    EXPECT_FALSE(codeMessageText(code).empty()) << code;
    EXPECT_NE(codeMessageText(code), kUnknown) << code;
  }
  // Neighbours of the named codes and the edges of the int range.
  for (const int code : {0, -1, 9, 11, 16, 99, 100, 1 << 30, -(1 << 30)}) {
    ASSERT_FALSE(named.count(code)) << code;
    EXPECT_EQ(codeMessageText(code), kUnknown) << code;
  }
}

TEST(CodeMessages, TextsKeepTheirWordingAndTrailingBlanks) {
  // The two codes of one situation share its text; padding the user has
  // always seen stays, so message boxes keep their width.
  EXPECT_EQ(codeMessageText(kCodeInvalidDate), "Datum ungültig!");
  EXPECT_EQ(codeMessageText(kCodeInvalidDateAlt), codeMessageText(kCodeInvalidDate));
  EXPECT_EQ(codeMessageText(kCodeNoSlotsForPrint), codeMessageText(kCodeNoSlots));
  EXPECT_EQ(codeMessageText(kCodeEntryExists), "Es existiert schon ein Eintrag ");
  EXPECT_EQ(codeMessageText(kCodeSlotCountRange), "Zeiteinträge?! maximal 26 mindestens 1 ! ");
  EXPECT_EQ(codeMessageText(kCodeNoFile), "Öffnen, oder erstellen Sie erst eine Termindatei");
  EXPECT_EQ(codeMessageText(kCodeFixedOk), "Der eingegebene Termin ist OK.");
}

TEST(CodeMessages, OnlyTheSuccessIsGoodNews) {
  for (const MessageCode code : kNamedCodes)
    EXPECT_EQ(codeMessageIsGoodNews(code), code == kCodeFixedOk) << code;
}

}  // namespace
}  // namespace orbilo::dialogkit
