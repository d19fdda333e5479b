#pragma once
// Collects the rule violations found in a store, each as one line
// "<file>: <where>: <what>", and notes beside them. A badly damaged store can break a rule for every
// record; only the first kMaxListed lines are kept, all are counted.

#include <cstdint>
#include <string>
#include <vector>

namespace orbilo::storetools {

class Violations {
 public:
  static constexpr std::size_t kMaxListed = 1000;

  void add(const std::string& file, const std::string& where, const std::string& what) {
    ++count_;
    if (lines_.size() < kMaxListed) lines_.push_back(file + ": " + where + ": " + what);
  }

  // What is worth saying but breaks no rule (a copied store's old name), in
  // the same form; notes are not counted.
  void note(const std::string& file, const std::string& where, const std::string& what) {
    if (notes_.size() < kMaxListed) notes_.push_back(file + ": " + where + ": " + what);
  }

  [[nodiscard]] std::uint64_t count() const { return count_; }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> notes_;
  std::uint64_t count_ = 0;
};

// Locations in the messages, in the tools' German wording.
[[nodiscard]] inline std::string atHeader() { return "Kopf"; }
[[nodiscard]] inline std::string atFreeList() { return "Freiliste"; }
[[nodiscard]] inline std::string atPage(std::uint32_t page) { return "Seite " + std::to_string(page); }
[[nodiscard]] inline std::string atRecord(std::uint32_t record) { return "Satz " + std::to_string(record); }

}  // namespace orbilo::storetools
