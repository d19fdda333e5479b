/*
 * Collects the whole export in memory, converts it once to the wanted character set and only then
 * touches the target file. A failure while reading therefore ends before any writing starts. The
 * read-back is a separate step that opens the finished file and splits it into lines for display.
 */
#include "addresses/export/export_writer.h"

#include <fstream>
#include <iterator>

#include "addresses/export/address_filter.h"
#include "addresses/export/export_line.h"
#include "addresses/export/export_walk.h"
#include "platform/codec/codec.h"
#include "platform/output/output_file.h"

namespace orbilo::addresses {

namespace {

constexpr std::size_t kMaxCheckLine = 255;

}  // namespace

std::string replaceFile(const std::string& path, const std::string& bytes, ExportFileOps* ops) {
  return platform::writeOutputFile(path, bytes, {}, ops);
}

// On false, content and addresses hold what was gathered up to the failure, so the caller must
// discard them.
bool buildExport(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                 const ExportSettings& settings, std::string& content, int& addresses) {
  content.clear();
  addresses = 0;
  if (!settings.controlRecord.empty())
    content += settings.controlRecord.substr(0, kMaxSettingText) + std::string(kLineEnd);
  const WalkEnd end = walkAddresses(access, handle, index, buffer, [&](const AddressRecord& rec) {
    if (settings.applyFilters && !passesFilters(settings, rec)) return;
    content += exportLine(settings, rec);
    ++addresses;
  });
  return end == WalkEnd::Complete;
}

ExportResult writeExport(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                         const ExportSettings& settings, const std::string& path, ExportFileOps* ops) {
  ExportResult result;
  const std::string failed = "Die Datei " + path + " konnte nicht geschrieben werden: ";
  if (handle < 1) {
    result.error = failed + "Die Adressen-Datei ist nicht geöffnet.";
    return result;
  }
  std::string content;
  if (!buildExport(access, handle, index, buffer, settings, content, result.addresses)) {
    // The count has already grown during the walk; a failed result must not report addresses as
    // written.
    result.addresses = 0;
    result.error = failed + "Die Adressen-Datei konnte nicht vollständig gelesen werden.";
    return result;
  }
  // Conversion waits until here because cutting, quoting and filtering work on single bytes, and
  // in UTF-8 an umlaut takes two.
  const std::string bytes = settings.charset == Charset::Utf8 ? codec::cp1252ToUtf8(content) : content;
  const std::string reason = replaceFile(path, bytes, ops);
  if (!reason.empty()) {
    result.addresses = 0;
    result.error = failed + reason;
    return result;
  }
  result.ok = true;
  return result;
}

std::vector<std::string> readBackLines(const std::string& path, Charset charset) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t start = 0;
  // The line end closes a line and opens no new one: "a\r\nb\r\n" gives "a" and "b", since start
  // then equals the size, 6. A last line without a line end is still taken.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = charset == Charset::Utf8 ? line : codec::cp1252ToUtf8(line);
    // Cutting happens on decoded characters, so no multi-byte character is split. Text that does
    // not decode as UTF-8 is passed on uncut.
    if (auto chars = codec::decodeUtf8(text); chars && chars->size() > kMaxCheckLine)
      text = codec::encodeUtf8(chars->substr(0, kMaxCheckLine));
    lines.push_back(std::move(text));
    start = end + 1;
  }
  return lines;
}

}  // namespace orbilo::addresses
