#!/usr/bin/env bash
# The planner on the demo file under a virtual X server, with a private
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

walk() {
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    cd "$HOME/Orbilo"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$ORBILO_ORBILO" --no-info-box demo.dt &
    planner=$!
    /usr/bin/python3 "$ORBILO_CHECK"
    result=$?
    kill $planner 2>/dev/null
    wait $planner 2>/dev/null
    exit $result' 2> >(grep -v "fd limit" >&2)
}

# A virtual X server taken by another run at the same moment leaves the
# planner without a display: one more try before the test counts as skipped.
walk
result=$?
if [ $result -eq 77 ]; then
  walk
  result=$?
fi
exit $result
