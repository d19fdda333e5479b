// Every dialog form keeps each Alt+letter for one control only: a letter
// used twice makes the key jump between the two instead of acting.

#include <gtest/gtest.h>

#include <QChar>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

// The Alt letter of a label: the character after the first single '&'
// ("&&" is a literal ampersand); a null QChar when there is none.
QChar mnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// The texts and titles of a form's controls that carry an Alt letter.
QStringList labelsOf(const std::filesystem::path& form, QString& error) {
  QFile file(QString::fromStdString(form.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read");
    return {};
  }
  QXmlStreamReader xml(&file);
  QStringList labels;
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
      property = xml.attributes().value(QLatin1String("name")).toString();
    } else if (xml.isEndElement() && xml.name() == QLatin1String("property")) {
      property.clear();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("string") &&
               (property == QLatin1String("text") || property == QLatin1String("title"))) {
      const QString text = xml.readElementText();
      if (!mnemonicOf(text).isNull()) labels << text;
    }
  }
  if (xml.hasError()) error = xml.errorString();
  return labels;
}

// "x: A, B" for every letter two or more labels share.
QStringList duplicates(const QStringList& labels) {
  QMap<QChar, QStringList> byLetter;
  for (const QString& label : labels) byLetter[mnemonicOf(label)] << label;
  QStringList clashes;
  for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
    if (it.value().size() > 1) clashes << QString(it.key()) + QStringLiteral(": ") + it.value().join(", ");
  }
  return clashes;
}

std::vector<std::filesystem::path> allForms() {
  std::vector<std::filesystem::path> forms;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(orbilo::testing::sourceDir() / "src")) {
    if (entry.is_regular_file() && entry.path().extension() == ".ui") forms.push_back(entry.path());
  }
  return forms;
}

TEST(FormMnemonics, ReadsTheAltLetter) {
  EXPECT_EQ(mnemonicOf("&Sichern"), QChar('s'));
  EXPECT_EQ(mnemonicOf("Se&tzen"), QChar('t'));
  EXPECT_EQ(mnemonicOf("Drucken && Sichern"), QChar());
  EXPECT_EQ(mnemonicOf("A && &B"), QChar('b'));
  EXPECT_EQ(mnemonicOf("Ende&"), QChar());
  EXPECT_EQ(duplicates({"&Setzen", "&Neu", "&sichern"}), QStringList{"s: &Setzen, &sichern"});
}

TEST(FormMnemonics, NoFormUsesALetterTwice) {
  const std::vector<std::filesystem::path> forms = allForms();
  ASSERT_FALSE(forms.empty()) << "no .ui files below " << orbilo::testing::sourceDir();
  for (const auto& form : forms) {
    QString error;
    const QStringList labels = labelsOf(form, error);
    EXPECT_TRUE(error.isEmpty()) << form << ": " << error.toStdString();
    const QStringList clashes = duplicates(labels);
    EXPECT_TRUE(clashes.isEmpty()) << form << " shares Alt letters: " << clashes.join("; ").toStdString();
  }
}

}  // namespace
