#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing, so that a second call costs nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the windows' icon (SVG), Qt's own texts in French, and the accessibility
  # tests, which switch accessibility on through Qt's platform interface
  qt6-svg-dev qt6-translations-l10n qt6-base-private-dev
  xvfb xauth fonts-dejavu-core fonts-liberation desktop-file-utils shared-mime-info
  # the fuzz targets (libFuzzer, sanitizer runtimes, readable stack traces)
  clang-14 libclang-rt-14-dev llvm-14
  # make format and make format-check
  clang-format-14
  # the memory check measures peak memory with GNU time
  time
  # the Debian package (make deb: dpkg-shlibdeps works out Depends, with file),
  # its checks (lintian, appstreamcli, the manual pages rendered by mandoc and
  # groff, the completion driven through bash-completion), the key-chain picture
  dpkg-dev file lintian appstream mandoc groff bash-completion graphviz
  # the permission tests run as an ordinary user through setpriv
  util-linux
  # make couverture: line and branch coverage reports
  gcovr
  # the vector kernel's tests on a processor without AVX-512 (header only)
  libsimde-dev
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installation des paquets manquants : ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
