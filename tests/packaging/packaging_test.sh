#!/usr/bin/env bash
# The installed tree and the Debian package, checked by the tools the
# desktop and Debian use themselves. Run by CTest with the build and source
# directories; works in a fresh directory below the build's sandboxes, with
# HOME and the XDG directories pointed there.
#   packaging_test.sh BUILD SOURCE
set -uo pipefail
build=$1
source=$2
mkdir -p "$build/sandboxes"
work=$(mktemp -d "$build/sandboxes/packaging.XXXXXX")
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
failures=0
fail() { echo "FEHLER: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 fehlt (scripts/install-deps installiert es)"; exit 77; }; }
for tool in desktop-file-validate appstreamcli xmllint mandoc man update-mime-database dpkg-deb lintian cpack; do
  need "$tool"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

# The tree: every file we expect, nothing outside bin and share.
expected=(
  bin/orbilo bin/orbilo-start bin/orbilo-store bin/orbilo-kalender bin/orbilo-termine bin/orbilo-demo bin/orbilo-install
  share/applications/de.orbilo.Orbilo.desktop
  share/metainfo/de.orbilo.Orbilo.metainfo.xml
  share/mime/packages/orbilo-termine.xml
  share/icons/hicolor/scalable/apps/orbilo.svg
  share/bash-completion/completions/orbilo-store share/bash-completion/completions/orbilo-kalender
  share/bash-completion/completions/orbilo-termine
  share/doc/orbilo/copyright share/doc/orbilo/changelog.gz share/lintian/overrides/orbilo
  share/orbilo/form1.wri share/orbilo/form2.wri share/orbilo/form3.wri
)
for n in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${n}x${n}/apps/orbilo.png"); done
for page in orbilo orbilo-store orbilo-kalender orbilo-termine orbilo-demo orbilo-install orbilo-start; do
  expected+=("share/man/de/man1/$page.1.gz" "share/man/man1/$page.1.gz")
done
# An English page only where a German one is there.
for page in "$source"/packaging/man/en/*.1; do
  [ -f "$source/packaging/man/$(basename "$page")" ] || fail "englische Seite ohne deutsche: $(basename "$page")"
done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "fehlt nach cmake --install: $f"; done
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unerwartet installiert: $extra"
for f in "$prefix"/bin/*; do [ -x "$f" ] || fail "nicht ausführbar: $f"; done
[ -e "$prefix/bin/install" ] && fail "bin/install verdeckte coreutils' install"
[ -e "$prefix/bin/start" ] && fail "bin/start verdeckte andere Programme namens start"
for n in 16 48 256; do
  size=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${n}x${n}/apps/orbilo.png" 2>/dev/null)
  [ "$size" = "${n}x${n}" ] || fail "Symbol ${n}x${n} hat $size"
done

# The desktop's own validators.
desktop-file-validate "$prefix/share/applications/de.orbilo.Orbilo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/de.orbilo.Orbilo.metainfo.xml" || fail "appstreamcli validate"
xmllint --noout "$prefix/share/mime/packages/orbilo-termine.xml" "$prefix/share/icons/hicolor/scalable/apps/orbilo.svg" ||
  fail "xmllint"
update-mime-database "$prefix/share/mime" 2>/dev/null || fail "update-mime-database"
[ -f "$prefix/share/mime/application/x-orbilo-termine.xml" ] || fail "MIME-Typ nicht eingetragen"
grep -q '\*\.dt' "$prefix/share/mime/globs" || fail "Muster *.dt fehlt in globs"
for page in "$prefix"/share/man/de/man1/*.1.gz "$prefix"/share/man/man1/*.1.gz; do
  lint=$(zcat "$page" | mandoc -T lint -W warning 2>&1) || true
  [ -z "$lint" ] || fail "mandoc $(basename "$page"): $lint"
  MANWIDTH=80 man -l "$page" >/dev/null 2>"$work/man.err" || fail "man -l $(basename "$page")"
  [ -s "$work/man.err" ] && fail "man -l $(basename "$page"): $(cat "$work/man.err")"
done
for c in "$prefix"/share/bash-completion/completions/*; do bash -n "$c" || fail "bash -n $c"; done

# The installed programs run from the prefix.
# The help pages are resources inside the planner, not files: the installed
# program carries them wherever it lies.
"$prefix/bin/orbilo" --help >/dev/null 2>&1 || fail "orbilo --help aus dem Präfix"
# (resource names are stored as UTF-16, big-endian).
for page in index.html hilfe.html; do
  # grep reads to the end: with -q it would stop early, strings would die of
  # SIGPIPE, and pipefail would report a page that is there as missing.
  strings -e b -n 6 "$prefix/bin/orbilo" | grep -x "$page" >/dev/null || fail "Hilfeseite $page fehlt im installierten Planer"
done
# Every program refuses an unknown option (exit 2, German) before it makes
# anything; the group set-up took "-h" for a group name once. The build's
# "start" is the one the distribution carries.
refused() {
  local out code
  out=$("$@" 2>&1); code=$?
  [ "$code" -eq 2 ] || fail "$*: Rückgabewert $code statt 2"
  grep -q 'unbekannte' <<<"$out" || fail "$*: keine deutsche Meldung: $out"
}
before=$(find "$HOME" | sort)
refused "$prefix/bin/orbilo-start" -h
refused "$build/src/groupsetup/start" -h
refused "$prefix/bin/orbilo-start" --gibtsnicht
refused "$prefix/bin/orbilo" --gibtsnicht
refused "$prefix/bin/orbilo-install" -h
after=$(find "$HOME" | sort)
[ "$after" = "$before" ] || fail "eine abgewiesene Option hat etwas angelegt: $(comm -13 <(echo "$before") <(echo "$after"))"
"$prefix/bin/orbilo-start" --hilfe | grep -q 'orbilo-start --entfernen' || fail "orbilo-start --hilfe"
"$prefix/bin/orbilo" --hilfe 2>/dev/null | grep -q -- '--ohne-info-fenster' ||
  fail "orbilo --hilfe nennt die deutschen Optionen nicht"
"$prefix/bin/orbilo-kalender" --tag 24.12.2026 | grep -q 'Donnerstag' || fail "orbilo-kalender aus dem Präfix"
"$prefix/bin/orbilo-demo" "$work/demo" >/dev/null || fail "orbilo-demo aus dem Präfix"
"$prefix/bin/orbilo-store" check "$work/demo/demo" >/dev/null || fail "orbilo-store check aus dem Präfix"

# The Debian package.
pkg=$work/pkg
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail cpack; }
deb=$(ls "$pkg"/*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "kein Paket gebaut"
else
  contents=$(dpkg-deb -c "$deb")
  for f in usr/bin/orbilo usr/bin/orbilo-install usr/bin/orbilo-start usr/share/applications/de.orbilo.Orbilo.desktop \
           usr/share/mime/packages/orbilo-termine.xml usr/share/man/de/man1/orbilo.1.gz; do
    grep -q " \./$f\$" <<<"$contents" || fail "fehlt im Paket: $f"
  done
  info=$(dpkg-deb -I "$deb")
  grep -q '^ Depends:.*libqt6widgets6' <<<"$info" || fail "Abhängigkeiten ohne libqt6widgets6: $info"
  # Without Qt's translations its own texts (context menus, standard dialogs) are English.
  grep -q '^ Depends:.*qt6-translations-l10n' <<<"$info" || fail "Abhängigkeiten ohne qt6-translations-l10n: $info"
  # The calendar sync needs vdirsyncer; the planner does not.
  grep -q '^ Recommends:.*vdirsyncer' <<<"$info" || fail "Empfehlungen ohne vdirsyncer: $info"
  grep -q ' \./usr/bin/start$' <<<"$contents" && fail "das Paket installiert /usr/bin/start"
  mkdir -p "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
  file "$work/unpacked/usr/bin/orbilo" | grep -q 'stripped' && ! file "$work/unpacked/usr/bin/orbilo" | grep -q 'not stripped' ||
    fail "orbilo im Paket nicht gestrippt"
  strings -e b -n 6 "$work/unpacked/usr/bin/orbilo" | grep -x index.html >/dev/null || fail "Hilfeseiten fehlen im Paket"
  tags=$(lintian -I --tag-display-limit 0 "$deb" 2>/dev/null)
  errors=$(grep '^E:' <<<"$tags")
  [ -z "$errors" ] || fail "lintian: $errors"
  # Built with Debian's hardening flags (dpkg-buildflags): fortified libc
  # calls, relocations bound at start.
  hardening=$(grep 'hardening-' <<<"$tags")
  [ -z "$hardening" ] || fail "lintian, Härtung fehlt: $hardening"
fi

rm -rf "$work"
[ "$failures" -eq 0 ] && echo "Paket und Installation in Ordnung" || echo "$failures Fehler"
exit $((failures > 0))
