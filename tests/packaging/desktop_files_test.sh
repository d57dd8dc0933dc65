#!/usr/bin/env bash
# What `cmake --install` puts on the desktop, checked with the desktop's own tools:
#   desktop_files_test.sh PACKAGING_SOURCE_DIR PACKAGING_BUILD_DIR
# - desktop-file-validate accepts the desktop entry, which names the MIME type and the icon;
# - each man page renders with `man -l` without a warning, with its sections;
# - the icon files exist at their sizes, and the MIME type's definition is accepted by
#   update-mime-database.
set -euo pipefail
src=$1
build=$2
for tool in desktop-file-validate man file update-mime-database; do
  command -v "$tool" >/dev/null || { echo "missing $tool: scripts/deps installs it" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tesmo-desktop-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The desktop entry.
if out=$(desktop-file-validate "$src/tesmo.desktop" 2>&1) && [ -z "$out" ]; then
  echo "ok: desktop-file-validate accepts tesmo.desktop"
else
  fail "desktop-file-validate: $out"
fi
grep -q '^Exec=tesmo %f$' "$src/tesmo.desktop" || fail "the entry does not open the file given"
grep -q '^MimeType=application/x-tesmo-model;$' "$src/tesmo.desktop" || fail "no MIME type"
grep -q '^Categories=Graphics;' "$src/tesmo.desktop" || fail "not in the Graphics category"
grep -q 'type="application/x-tesmo-model"' "$src/tesmo-mime.xml" || fail "the MIME type differs"

# The man pages.
for page in tesmo twocyl hemisph screw curve; do
  file=$build/man/$page.1.gz
  [ -f "$file" ] || { fail "no man page $file"; continue; }
  if ! MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/$page.err"; then
    fail "man -l $page: $(cat "$work/$page.err")"
    continue
  fi
  [ -s "$work/$page.err" ] && fail "man -l $page warns: $(cat "$work/$page.err")"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES "SEE ALSO"; do
    grep -q "^$section" "$work/$page.txt" || fail "$page(1) has no $section"
  done
  grep -q '@TESMO_VERSION@' "$work/$page.txt" && fail "$page(1) lacks its version"
  echo "ok: man -l renders $page(1)"
done
grep -q -- '--batch' "$work/tesmo.txt" || fail "tesmo(1) does not describe --batch"

# The icons.
for size in 16 22 24 32 48 64 128 256; do
  png=$build/icons/hicolor/${size}x${size}/apps/tesmo.png
  if file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"; then
    :
  else
    fail "icon $png: $(file "$png" 2>&1)"
  fi
done
grep -q '<svg' "$build/icons/hicolor/scalable/apps/tesmo.svg" || fail "no scalable icon"
echo "ok: the icons"

# The MIME type's definition.
mkdir -p "$work/mime/packages"
cp "$src/tesmo-mime.xml" "$work/mime/packages/tesmo.xml"
if out=$(update-mime-database "$work/mime" 2>&1 | grep -v -e 'not in the search path' \
          -e 'XDG_DATA_HOME and XDG_DATA_DIRS' -e 'environment variables' -e 'be able to find' \
          -e 'directories currently searched' -e '^- ' -e '^$' || true) && [ -z "$out" ] &&
   [ -f "$work/mime/application/x-tesmo-model.xml" ]; then
  echo "ok: update-mime-database takes the MIME type"
else
  fail "update-mime-database: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
