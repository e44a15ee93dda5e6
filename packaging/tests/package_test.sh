#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of Pelorin's Debian package, one per CTest test:
#   package_test.sh STEP BUILD_DIR WORK_DIR VERSION APP_ID
# build     cpack -G DEB into WORK_DIR; the file name and control fields;
#           unpacks the package into WORK_DIR/root (dpkg -x)
# lintian   lintian finds no errors
# entry     desktop-file-validate and appstreamcli validate pass
# contents  every file where it belongs, and nothing else
# launcher  the menu's launcher keeps the database in the user's data folder
set -eu

# CTest passes the programs' paths as the build found them: LINTIAN,
# DESKTOP_FILE_VALIDATE, APPSTREAMCLI, DPKG_DEB and FILE.
: "${LINTIAN:?run through CTest}" "${DESKTOP_FILE_VALIDATE:?}" "${APPSTREAMCLI:?}" "${DPKG_DEB:?}" "${FILE:?}"

step=$1 build=$2 work=$3 version=$4 app_id=$5
arch=$(dpkg --print-architecture)
deb=$work/pelorin_${version}_${arch}.deb
root=$work/root

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build_package() {
  rm -rf "$work"
  mkdir -p "$work"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work"
  [ -f "$deb" ] || fail "cpack did not write $deb; it wrote: $(ls "$work")"
  "$DPKG_DEB" --info "$deb"
  [ "$("$DPKG_DEB" -f "$deb" Package)" = pelorin ] || fail "package name"
  [ "$("$DPKG_DEB" -f "$deb" Version)" = "$version" ] || fail "version is not $version"
  [ "$("$DPKG_DEB" -f "$deb" Architecture)" = "$arch" ] || fail "architecture is not $arch"
  depends=$("$DPKG_DEB" -f "$deb" Depends)
  # From dpkg-shlibdeps (Qt, SQLite, libcsv, the C++ library), the font and
  # Qt's Chinese texts.
  for needed in libqt6widgets6 libsqlite3-0 libcsv3 libstdc++6 libc6 fonts-arphic-uming qt6-translations-l10n; do
    case ", $depends," in
      *", $needed "* | *", $needed,"*) ;;
      *) fail "Depends lacks $needed: $depends" ;;
    esac
  done
  "$DPKG_DEB" -x "$deb" "$root"
}

run_lintian() {
  # Lintian refuses nothing as root but says so; its findings are shown in
  # full and only errors fail the check.
  "$LINTIAN" --fail-on error --display-info --tag-display-limit 0 "$deb"
}

validate_entry() {
  "$DESKTOP_FILE_VALIDATE" "$root/usr/share/applications/$app_id.desktop"
  "$APPSTREAMCLI" validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
  grep -qx 'Name=Pelorin' "$root/usr/share/applications/$app_id.desktop" || fail "Name"
  grep -qx 'Categories=Office;' "$root/usr/share/applications/$app_id.desktop" || fail "Categories"
  grep -q '^Name\[zh_TW\]=' "$root/usr/share/applications/$app_id.desktop" || fail "Name[zh_TW]"
  grep -q '^Comment\[zh_TW\]=' "$root/usr/share/applications/$app_id.desktop" || fail "Comment[zh_TW]"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metadata does not name release $version"
  # The licence is stated the same way in the metadata and the copyright file.
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metadata does not name the licence"
  grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/pelorin/copyright" ||
    fail "the copyright file does not name the licence"
}

check_contents() {
  cd "$root"
  listing=$(find . ! -type d | sort)
  echo "$listing"
  expected="./usr/bin/pelorin
./usr/bin/pelorin-launcher
./usr/share/applications/$app_id.desktop
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/pelorin.1.gz
./usr/share/man/man1/pelorin-launcher.1.gz
./usr/share/doc/pelorin/copyright
./usr/share/doc/pelorin/changelog.gz"
  for size in 16 24 32 48 64 128 256; do
    expected="$expected
./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  for f in $expected; do
    [ -e "$f" ] || fail "missing $f"
  done
  # Anything else belongs to the program's own data folder.
  unexpected=$(printf '%s\n' "$listing" | grep -vxF "$expected" | grep -v '^\./usr/share/pelorin/' || true)
  [ -z "$unexpected" ] || fail "files outside their places: $unexpected"
  for program in usr/bin/pelorin usr/bin/pelorin-launcher; do
    [ "$(stat -c %a "$program")" = 755 ] || fail "$program is not mode 755"
  done
  "$FILE" usr/bin/pelorin | grep -q 'ELF.*executable.*stripped' || fail "the program is not a stripped executable"
  if "$FILE" usr/bin/pelorin | grep -q 'not stripped'; then fail "the program is not stripped"; fi
  for size in 16 24 32 48 64 128 256; do
    "$FILE" "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
      fail "the ${size}x$size icon has another size"
  done
  zcat usr/share/man/man1/pelorin.1.gz | grep -q "Pelorin $version" || fail "the manual page lacks the version"
  zcat usr/share/doc/pelorin/changelog.gz | head -1 | grep -q "^pelorin ($version)" || fail "changelog version"
  grep -qx 'Exec=pelorin-launcher' "usr/share/applications/$app_id.desktop" || fail "the menu does not use the launcher"
}

# Runs a command with HOME and XDG_DATA_HOME as given (empty: unset), in a
# folder of its own, headless; the test plugin closes the program as a
# user would (see AutoClosePlugin.cpp).
run_headless() {
  home=$1 xdg=$2 cwd=$3
  shift 3
  (
    cd "$cwd"
    if [ -n "$xdg" ]; then
      export XDG_DATA_HOME="$xdg"
    else
      unset XDG_DATA_HOME
    fi
    HOME=$home QT_QPA_PLATFORM=offscreen "$@"
  ) || fail "$* ended with exit code $?"
}

# Lists every path under a folder, relative to it.
tree() {
  (cd "$1" && find . -mindepth 1 | sort)
}

check_launcher() {
  [ -n "${QT_QPA_GENERIC_PLUGINS:-}" ] || fail "run through CTest, which loads the closing plugin"
  cases=$work/launcher
  rm -rf "$cases"

  # From the menu with an empty home folder: the database, its folders and
  # nothing else. Only the program's own files may join Pelorin.mem there.
  mkdir -p "$cases/home" "$cases/cwd"
  run_headless "$cases/home" "" "$cases/cwd" "$root/usr/bin/pelorin-launcher"
  data=$cases/home/.local/share/pelorin
  [ -f "$data/Pelorin.mem" ] || fail "no $data/Pelorin.mem; home holds: $(tree "$cases/home")"
  [ "$(head -c 15 "$data/Pelorin.mem")" = "SQLite format 3" ] || fail "Pelorin.mem is not a database"
  outside=$(tree "$cases/home" | grep -v '^\./\.local/share/pelorin/' || true)
  [ "$outside" = "./.local
./.local/share
./.local/share/pelorin" ] || fail "the home folder gained more than the data folder: $outside"
  for journal in "$data"/*-journal; do
    if [ -e "$journal" ]; then fail "a journal was left behind: $journal"; fi
  done
  [ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is not private"
  [ -z "$(tree "$cases/cwd")" ] || fail "the launcher wrote into the folder it was started from"
  echo "home folder after the run:"
  tree "$cases/home"

  # Started a second time it opens the same database again.
  run_headless "$cases/home" "" "$cases/cwd" "$root/usr/bin/pelorin-launcher"
  [ -f "$data/Pelorin.mem" ] || fail "the second start lost Pelorin.mem"

  # XDG_DATA_HOME, when absolute, is where the data folder goes.
  mkdir -p "$cases/home2" "$cases/xdg"
  run_headless "$cases/home2" "$cases/xdg/data" "$cases/cwd" "$root/usr/bin/pelorin-launcher"
  [ -f "$cases/xdg/data/pelorin/Pelorin.mem" ] || fail "XDG_DATA_HOME was not used"
  [ -z "$(tree "$cases/home2")" ] || fail "with XDG_DATA_HOME set the home folder changed: $(tree "$cases/home2")"

  # A relative XDG_DATA_HOME is ignored, as the XDG rules say.
  mkdir -p "$cases/home3"
  run_headless "$cases/home3" "relative/data" "$cases/cwd" "$root/usr/bin/pelorin-launcher"
  [ -f "$cases/home3/.local/share/pelorin/Pelorin.mem" ] || fail "a relative XDG_DATA_HOME was not ignored"
  [ -z "$(tree "$cases/cwd")" ] || fail "a relative XDG_DATA_HOME was used"

  # Started from a shell the program keeps its rule: the current folder.
  mkdir -p "$cases/home4" "$cases/shell"
  run_headless "$cases/home4" "" "$cases/shell" "$root/usr/bin/pelorin"
  [ -f "$cases/shell/Pelorin.mem" ] || fail "started from a shell, no Pelorin.mem in the current folder"
  [ -z "$(tree "$cases/home4")" ] || fail "started from a shell, the home folder changed: $(tree "$cases/home4")"
}

case "$step" in
  build) build_package ;;
  lintian) run_lintian ;;
  entry) validate_entry ;;
  contents) check_contents ;;
  launcher) check_launcher ;;
  *) fail "unknown step $step" ;;
esac
echo "PASS: $step"
