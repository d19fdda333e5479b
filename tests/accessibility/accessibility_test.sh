#!/usr/bin/env bash
# The planner on the demo file, alone and with each of its dialogs, under a virtual X server, with a private
# session bus and the accessibility bus, walked by check_tree.py as a screen
# reader walks it. Exit 77 (skipped) when a part is missing on this machine.
# Usage: accessibility_test.sh ORBILO ORBILO_DEMO
set -uo pipefail
orbilo=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
for need in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$need" >/dev/null || { echo "übersprungen: $need fehlt (scripts/install-deps)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "übersprungen: python3-pyatspi fehlt (scripts/install-deps)"; exit 77; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/home/.config XDG_DATA_HOME=$sandbox/home/.local/share
export XDG_CACHE_HOME=$sandbox/home/.cache XDG_RUNTIME_DIR=$sandbox/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$demo" "$HOME/Orbilo" >/dev/null || { echo "die Demodatei ließ sich nicht anlegen"; exit 1; }
export ORBILO_ORBILO=$orbilo ORBILO_CHECK=$here/check_tree.py

# walk [TEMPLATE TITLE]: the planner alone, or with the dialog TEMPLATE
# opened at start-up (its window titled TITLE).
walk() {
  export ORBILO_DIALOG=${1:-} ORBILO_TITLE=${2:-}
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    cd "$HOME/Orbilo"
    open=() check=()
    if [ -n "$ORBILO_DIALOG" ]; then
      open=(--show-dialog "$ORBILO_DIALOG") check=(--dialog "$ORBILO_TITLE")
    fi
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$ORBILO_ORBILO" --no-info-box "${open[@]}" demo.dt >/dev/null &
    planner=$!
    /usr/bin/python3 "$ORBILO_CHECK" "${check[@]}"
    result=$?
    kill $planner 2>/dev/null
    wait $planner 2>/dev/null
    exit $result' 2> >(grep -v "fd limit" >&2)
}

# A virtual X server taken by another run at the same moment leaves the
# planner without a display: one more try before the test counts as skipped.
walk_once_more() {
  walk "$@"
  local result=$?
  if [ $result -eq 77 ]; then
    walk "$@"
    result=$?
  fi
  return $result
}

# Each dialog the planner opens: template and title. The month calendar is
# open from the start and walked with the planner.
dialogs=(
  "TERMINEINGABE|Termineingabe" "ALARM|Alarm" "ALARMLISTE|A l a r m" "FESTE_TERMINE|Feste Termine"
  "ADRESSENDB|Adressenbuch" "DRUCK1|Drucken" "TERMINBOXEN|Terminobjekte" "ZEITRAUM|Zeitraum"
  "OPENFILE|Termindatei" "STEUERDATEI|Adressensteuerdatei" "PALETTEDLG|Farbeinstellungen"
  "GRAFIK|Grafische Übersicht" "JAHRESKALENDER|Jahreskalender" "SYNCHRONISATION|Synchronisation"
)
overall=0
walk_once_more || overall=$?
[ $overall -eq 77 ] && exit 77
for line in "${dialogs[@]}"; do
  IFS='|' read -r template title <<<"$line"
  walk_once_more "$template" "$title"
  result=$?
  [ $result -ne 0 ] && overall=$result
done
exit $overall
