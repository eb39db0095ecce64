#!/usr/bin/env bash
# Installs qemu-user 8 or later when it is missing or older, for the
# targets that run the tests under the emulator (make test-arm64,
# make test-sans-avx512). qemu-user 7.2 (Debian 12's own) aborts
# ("cpu == current_cpu") when a process forked from one with a second
# thread alive starts a thread itself, which a third of the fault tests do
# (the encoder's drawing thread lives on between runs). Debian 12 takes a
# newer one from its backports, through apt and its signed index.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

version=$(dpkg-query -W -f='${Status} ${Version}' qemu-user 2>/dev/null | sed -n 's/^install ok installed //p')
if [ -n "$version" ] && dpkg --compare-versions "$version" ge 1:8; then
  exit 0
fi
. /etc/os-release
"${sudo[@]}" apt-get update -qq
origine=()
if dpkg --compare-versions "$(apt-cache policy qemu-user | sed -n 's/^ *Candidate: //p')" lt 1:8; then
  if ! grep -rqs "${VERSION_CODENAME}-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Ajout de ${VERSION_CODENAME}-backports aux sources d'apt, pour qemu-user 8 ou plus"
    printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$VERSION_CODENAME" | "${sudo[@]}" tee "/etc/apt/sources.list.d/${VERSION_CODENAME}-backports.sources" > /dev/null
    "${sudo[@]}" apt-get update -qq
  fi
  origine=(-t "${VERSION_CODENAME}-backports")
fi
echo "Installation de qemu-user 8 ou plus"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${origine[@]}" qemu-user
