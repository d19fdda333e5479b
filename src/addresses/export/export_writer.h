#pragma once
// Writes the export file and reads it back for the check list.
//
// The file is built completely, written to a temporary file beside the
// target, synced and then renamed over the target: a failed export leaves
// the previous file as it was (and no temporary file behind). Only a
// regular file is replaced (platform/output/output_file.h).
//
// File layout: the control record line when it is not empty, then one line
// per address that passes (export_line.h); every line ends with CR LF, the
// last one too. Windows-1252 bytes as stored, or the same text in UTF-8
// without a byte-order mark.

#include <cstddef>
#include <string>
#include <vector>

#include "addresses/export/export_settings.h"
#include "platform/output/output_file.h"
#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses {

inline constexpr std::string_view kExportFileName = "adressen.txt";

// The file operations the writer uses; tests put failing ones here.
using ExportFileOps = platform::OutputFileOps;

struct ExportResult {
  bool ok = false;
  int addresses = 0;  // address lines written
  std::string error;  // UTF-8, German, for the message box when !ok
};

// The whole file content as Windows-1252 bytes; `addresses` gets the number
// of address lines. false when the walk could not read the file to its end.
[[nodiscard]] bool buildExport(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                               const ExportSettings& settings, std::string& content, int& addresses);

// Builds the export and writes it to `path` (UTF-8 file name).
[[nodiscard]] ExportResult writeExport(store::RecordAccess& access, int handle, int index,
                                       AddressRecord& buffer, const ExportSettings& settings,
                                       const std::string& path, ExportFileOps* ops = nullptr);

// Replaces the file at `path` by `bytes` (temporary file, sync, rename).
// Empty on success, else the reason in German.
[[nodiscard]] std::string replaceFile(const std::string& path, const std::string& bytes,
                                      ExportFileOps* ops = nullptr);

// The lines of the file at `path` as UTF-8 texts without their line ends,
// at most 255 characters each (longer lines are cut); empty when the file
// cannot be read.
[[nodiscard]] std::vector<std::string> readBackLines(const std::string& path, Charset charset);

}  // namespace orbilo::addresses
