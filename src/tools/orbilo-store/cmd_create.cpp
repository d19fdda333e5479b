// create BASE --size N --key OFFSET:LENGTH ... [--duplicates]
// The limits the file format sets are checked here first so that the user
// gets a German message naming the argument; the engine checks them again.

#include <ostream>

#include "store/engine/store_engine.h"
#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {
namespace {

struct CreateRequest {
  std::string base;
  // Stays 0 until --size has been read. parseNumber accepts 1 and up there, so 0 afterwards can
  // only mean that the option was missing.
  long size = 0;
  std::vector<std::int16_t> keys;  // pairs, ended by -1
  bool duplicates = false;
};

// "OFFSET:LENGTH" within a record of size bytes.
bool parseKey(const std::string& text, long size, bool duplicates, std::vector<std::int16_t>& keys,
              std::string& problem) {
  const auto colon = text.find(':');
  // Without a colon neither part is parsed; both stay empty and end in the same message as a
  // number out of range.
  const auto offset =
      colon == std::string::npos ? std::nullopt : parseNumber(text.substr(0, colon), 0, 32767);
  // In an index with duplicates the stored key is the field plus a suffix, and both together must
  // fit kMaxKeyLength. The field's own limit shrinks by the suffix.
  const long maxLength = duplicates ? kMaxKeyLength - kSuffixLength : kMaxKeyLength;
  const auto length =
      colon == std::string::npos ? std::nullopt : parseNumber(text.substr(colon + 1), 1, maxLength);
  if (!offset || !length) {
    problem = "--key erwartet OFFSET:LÄNGE mit einer Länge von 1 bis " + std::to_string(maxLength) +
              ", nicht \"" + text + "\".";
    return false;
  }
  // A key may end exactly at the record's end: with size 100, 96:4 gives 100 and passes, 96:5
  // gives 101 and is refused.
  if (*offset + *length > size) {
    problem = "Der Schlüssel " + text + " reicht über das Satzende (" + std::to_string(size) + " Bytes).";
    return false;
  }
  // Neither cast can lose digits: the offset is at most 32767 and the length at most
  // kMaxKeyLength.
  keys.push_back(static_cast<std::int16_t>(*offset));
  keys.push_back(static_cast<std::int16_t>(*length));
  return true;
}

bool fail(std::string& problem, std::string message) {
  problem = std::move(message);
  return false;
}

bool parseRequest(const Args& args, CreateRequest& req, std::string& problem) {
  req.base = args[0];
  // Keys are kept as text until all arguments are read, because --size and --duplicates may follow
  // --key and both decide which keys are valid. Parsing them in the loop would make the result
  // depend on the order of the options.
  std::vector<std::string> keyTexts;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last fails this test and ends in the final branch,
    // which reports it as incomplete. When --size is given twice, the later value replaces the
    // earlier one.
    const bool hasValue = i + 1 < args.size();
    if (a == "--duplicates") {
      req.duplicates = true;
    } else if (a == "--key" && hasValue) {
      keyTexts.push_back(args[++i]);
    } else if (a == "--size" && hasValue) {
      const auto size = parseNumber(args[++i], 1, 32767);
      if (!size) {
        problem = "--size erwartet eine Satzlänge von 1 bis 32767 Bytes, nicht \"" + args[i] + "\".";
        return false;
      }
      req.size = *size;
    } else {
      problem = "Unbekannte oder unvollständige Angabe \"" + a + "\".";
      return false;
    }
  }
  if (req.size == 0) return fail(problem, "--size fehlt.");
  if (keyTexts.empty() || keyTexts.size() > kMaxKeys)
    return fail(problem, "Es braucht 1 bis 10 Angaben --key.");
  for (const std::string& k : keyTexts)
    if (!parseKey(k, req.size, req.duplicates, req.keys, problem)) return false;
  // Record 1 of the data file holds the key descriptors: 2 bytes for the count and 4 per key.
  // Records have one fixed size, so it must be large enough for that one too; three keys need 2 +
  // 4 * 3 = 14 bytes.
  const long descriptorSize = 2 + 4 * static_cast<long>(keyTexts.size());
  if (req.size < descriptorSize)
    return fail(problem,
                "Die Satzlänge muss mindestens " + std::to_string(descriptorSize) + " Bytes betragen.");
  // The engine gets a bare pointer without a count, so the list must carry its own end mark.
  // "--key 0:8 --key 8:4" becomes 0, 8, 8, 4, -1; runCreate's size() / 2 still gives 2, as the
  // division drops the odd element.
  req.keys.push_back(-1);
  return true;
}

}  // namespace

int runCreate(store::StoreEngine& engine, const Args& args, ToolIo io) {
  CreateRequest req;
  std::string problem;
  if (!parseRequest(args, req, problem)) return usageError(io, problem);
  const int result = engine.btCreate(req.base, static_cast<int>(req.size), req.keys.data(), req.duplicates);
  if (result == 1) {
    io.out << "Speicher " << req.base << " angelegt: Satzlänge " << req.size << ", " << (req.keys.size() / 2)
           << " Schlüssel" << (req.duplicates ? ", Duplikate erlaubt" : "") << ".\n";
    return kExitOk;
  }
  if (result == 0)
    io.err << "orbilo-store: " << req.base << ".dt lässt sich nicht anlegen (gibt es den Speicher schon?).\n";
  else
    io.err << "orbilo-store: Anlegen von " << req.base << " fehlgeschlagen (" << engine.btError() << ").\n";
  return kExitFailed;
}

}  // namespace orbilo::storetools
