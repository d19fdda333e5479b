#include "shell/app/dialog_requests.h"

#include <QString>
#include <array>

namespace orbilo::shell {

namespace {

struct DialogCommand {
  const char* templateName;
  int command;
};

// One line per dialog reachable from the planner.
constexpr std::array kDialogs{
    DialogCommand{"INFO", 109},           DialogCommand{"OPENFILE", 100},
    DialogCommand{"TERMINBOXEN", 102},    DialogCommand{"ZEITRAUM", 271},
    DialogCommand{"PALETTEDLG", 410},     DialogCommand{"TERMINEINGABE", 259},
    DialogCommand{"FESTE_TERMINE", 101},  DialogCommand{"DRUCK1", 103},
    DialogCommand{"ADRESSENDB", 296},     DialogCommand{"STEUERDATEI", 500},
    DialogCommand{"FEIERTAGE", 438},      DialogCommand{"MONATSKALENDER", 602},
    DialogCommand{"JAHRESKALENDER", 601}, DialogCommand{"GRAFIK", 600},
};

}  // namespace

std::optional<int> commandForDialog(std::string_view templateName) {
  const QString wanted = QString::fromUtf8(templateName.data(), static_cast<qsizetype>(templateName.size()));
  for (const DialogCommand& d : kDialogs)
    if (wanted.compare(QLatin1String(d.templateName), Qt::CaseInsensitive) == 0) return d.command;
  return std::nullopt;
}

}  // namespace orbilo::shell
