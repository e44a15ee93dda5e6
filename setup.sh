#!/usr/bin/env bash
# Installs what is missing, builds, then runs Pelorin or its tests.
#   ./setup.sh run    build and start Pelorin in the current folder
#   ./setup.sh test   build and run every test
#   ./setup.sh package  build the Debian package pelorin_<version>_<arch>.deb
set -euo pipefail

mode=${1:-run}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/build"

packages=(cmake g++ make pkg-config qt6-base-dev libsqlitecpp-dev libsqlite3-dev
          libarchive-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-arphic-uming qt6-charts-dev)
if [ "$mode" = run ]; then
  packages+=(qt6-qpa-plugins)
fi
# dpkg-shlibdeps (dpkg-dev, file) finds the package's dependencies; the
# tests also check the package with lintian, desktop-file-validate and
# appstreamcli.
case "$mode" in
  package) packages+=(dpkg-dev file) ;;
  test) packages+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    exec "$build/app/pelorin"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  package)
    cd "$build"
    cpack -G DEB
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
