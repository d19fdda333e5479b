#include "store/access/lock_holder.h"

#include <fstream>

namespace orbilo::store {

std::string processName(long pid) {
  if (pid <= 0) return {};
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string line;
  std::getline(comm, line);
  // Any program names itself as it likes: a control character in the name
  // would reach a terminal with orbilo-termine's message.
  std::string name;
  for (const char c : line)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string holderText(long pid) {
  if (pid <= 0) return {};
  const std::string name = processName(pid);
  if (name.empty()) return " (Prozess " + std::to_string(pid) + ")";
  return " (\u201E" + name + "\u201C, Prozess " + std::to_string(pid) + ")";
}

std::string readerHoldsOffText(const NamedFile& file, long reader) {
  std::string text = file.addresses ? "Die Adressdatei" : "Die Termindatei";
  if (!file.dataFile.empty()) text += " \u201E" + file.dataFile + "\u201C";
  return text + " wird gerade von einem anderen Programm" + holderText(reader) +
         " gelesen; die Änderung ist nicht gespeichert.\n\n"
         "Versuchen Sie es noch einmal, wenn es die Datei geschlossen hat.";
}

}  // namespace orbilo::store
