/*
 * Writes the address file out as one vCard file, reads such a file back in, and words the outcome
 * of an import. The export collects the text of all cards in memory before it touches the target
 * file. The import parses the whole file first, then passes the usable cards one at a time to
 * saveAddress, so categories and stored names follow the same rules as there. What happens to each
 * card is counted in the result, from which importSummary builds its message.
 */
#include "addresses/book/vcard_exchange.h"

#include <optional>

#include "addresses/book/address_save.h"
#include "addresses/export/export_writer.h"
#include "addresses/vcard/vcard_reader.h"
#include "addresses/vcard/vcard_writer.h"
#include "platform/codec/qstring_codec.h"
#include "platform/console/input_file.h"

namespace orbilo::addresses {

namespace {

// Keeps the message short: with 20 notes, 15 are listed and the last line counts the other 5.
constexpr int kMaxNotesShown = 15;

}  // namespace

VcardExportResult exportVcardFile(store::RecordAccess& access, int handle, AddressRecord& buffer,
                                  const QString& path) {
  VcardExportResult result;
  const QString failed = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: ").arg(path);
  std::string cards;
  // A handle below 1 ends the test before the store is read. Failing here leaves a file already at
  // `path` as it was, because nothing has been written yet.
  if (handle < 1 || !vcard::writeAllCards(access, handle, buffer, cards, result.count)) {
    result.error = failed + QStringLiteral("Die Adressen-Datei konnte nicht vollständig gelesen werden.");
    return result;
  }
  const std::string reason = replaceFile(path.toStdString(), cards);
  if (!reason.empty()) {
    result.error = failed + QString::fromStdString(reason);
    return result;
  }
  result.ok = true;
  return result;
}

VcardImportResult importVcardFile(store::RecordAccess& access, int handle, AddressRecord& buffer,
                                  AddressRecord& categoryProbe, AddressRecord& existingProbe,
                                  const QString& path,
                                  const std::function<OverwriteAnswer(const QString& name)>& askOverwrite) {
  VcardImportResult result;
  const console::InputFile file = console::readInputFile(path.toStdString(), vcard::kMaxVcardBytes);
  if (!file.ok()) {
    result.readable = false;
    result.error = QString::fromStdString(file.error);
    return result;
  }
  const vcard::CardFile read = vcard::readCardFile(file.bytes);
  for (const std::string& note : read.fileNotes) result.notes << QString::fromStdString(note);
  // Empty means ask for each stored name; once set, it answers for the rest of this import only.
  std::optional<bool> overwriteAll;  // set by "Ja, alle" or "Nein, alle"
  const auto overwrite = [&](const QString& name) {
    if (overwriteAll) return *overwriteAll;
    const OverwriteAnswer answer = askOverwrite(name);
    if (answer == OverwriteAnswer::YesToAll || answer == OverwriteAnswer::NoToAll)
      overwriteAll = answer == OverwriteAnswer::YesToAll;
    return answer == OverwriteAnswer::Yes || answer == OverwriteAnswer::YesToAll;
  };
  for (std::size_t i = 0; i < read.cards.size(); ++i) {
    const vcard::ImportedCard& card = read.cards[i];
    const QString name = QString::fromStdString(card.displayName);
    // Notes are taken before the usable test, so a skipped card's notes still reach the user.
    for (const std::string& note : card.notes)
      result.notes << name + QStringLiteral(": ") + QString::fromStdString(note);
    if (!card.usable) {
      ++result.skipped;
      continue;
    }
    // saveAddress sets the birthday key in the record it is given, so it works on a copy and not
    // on the parsed card.
    buffer = card.record;
    const QString shownName = codec::fromCp1252(buffer.name());
    // Two cards of one name in the file meet here too: the second finds the first already stored
    // and asks.
    const SaveResult saved = saveAddress(access, handle, buffer, categoryProbe, existingProbe,
                                         [&] { return overwrite(shownName); });
    // Independent of the outcome: the category record is written before the address, so it can be
    // new even when the address was kept or refused.
    if (saved.categoryAdded) result.newMatchcodes << codec::fromCp1252(buffer.matchcode());
    switch (saved.outcome) {
      case SaveOutcome::Added: ++result.added; break;
      case SaveOutcome::Overwritten: ++result.overwritten; break;
      case SaveOutcome::KeptExisting: ++result.kept; break;
      case SaveOutcome::AddFailed:
      case SaveOutcome::OverwriteFailed: ++result.skipped; break;
    }
    // Each card is flushed on its own, so a reader may come in between; the
    // cards after it would each wait for it again.
    if ((saved.outcome == SaveOutcome::AddFailed || saved.outcome == SaveOutcome::OverwriteFailed) &&
        access.changeHeldOff()) {
      // Counts this card and all after it. With 10 cards and i = 6, heldOff is 4; the switch has
      // already counted this card as skipped, so only 3 are added.
      result.heldOff = static_cast<int>(read.cards.size() - i);
      result.skipped += result.heldOff - 1;
      break;
    }
  }
  return result;
}

QString importSummary(const VcardImportResult& r) {
  if (!r.readable) return r.error;
  // The four numbers add up to the cards in the file; the last includes unusable, refused and
  // held-off cards.
  QString text = QStringLiteral("Neu: %1, überschrieben: %2, behalten: %3, nicht übernommen: %4.")
                     .arg(r.added)
                     .arg(r.overwritten)
                     .arg(r.kept)
                     .arg(r.skipped);
  if (r.heldOff > 0)
    text += (r.heldOff == 1 ? QStringLiteral("\n\nEin anderes Programm liest die Adressdatei; die letzte "
                                             "Karte ist daher nicht übernommen.")
                            : QStringLiteral("\n\nEin anderes Programm liest die Adressdatei; die letzten %1 "
                                             "Karten sind daher nicht übernommen.")
                                  .arg(r.heldOff)) +
            QStringLiteral(" Importieren Sie die Datei noch einmal, wenn es sie geschlossen hat.");
  if (!r.notes.isEmpty()) {
    text += QStringLiteral("\n\nNicht alles ließ sich übernehmen:");
    for (int i = 0; i < r.notes.size() && i < kMaxNotesShown; ++i)
      text += QStringLiteral("\n– ") + r.notes[i];
    if (r.notes.size() > kMaxNotesShown)
      text += QStringLiteral("\n… und %1 weitere Hinweise.").arg(r.notes.size() - kMaxNotesShown);
  }
  return text;
}

}  // namespace orbilo::addresses
