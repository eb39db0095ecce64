#!/usr/bin/env bash
# Installs the Debian packages a make target needs, and only those that are
# missing, so that a second call costs nothing. Each target names the groups
# it needs; a word that is not a group is a package name (gnupg, valgrind):
#   bash scripts/install-deps.sh construction tests
#   bash scripts/install-deps.sh arm64 qemu
set -euo pipefail

declare -A groupes=(
  # make build and make run: the compiler, CMake, Qt, and the libraries the
  # tests, the benchmarks and the emulated vector kernel are compiled
  # against (make build builds them all). The windows' icon is an SVG; Qt's
  # own texts come in French; the accessibility tests reach Qt's platform
  # interface through its private headers.
  [construction]="cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev qt6-translations-l10n qt6-base-private-dev
    libgtest-dev libgmock-dev libbenchmark-dev libsimde-dev"
  # make test and make test-sanitize: what the tests run besides the
  # programs. The windows' fonts; the desktop entries and file types
  # checked and installed; the Debian package built (dpkg-shlibdeps works
  # out Depends, with file) and checked (lintian, appstreamcli, the manual
  # pages rendered by mandoc and groff, the completion driven through
  # bash-completion); the permission tests run as an ordinary user through
  # setpriv.
  [tests]="fonts-dejavu-core fonts-liberation desktop-file-utils shared-mime-info
    dpkg-dev file lintian appstream mandoc groff bash-completion util-linux"
  # make fuzz: libFuzzer, the sanitizer runtimes, readable stack traces.
  [fuzz]="clang-14 libclang-rt-14-dev llvm-14"
  # make deb: cpack's Debian generator runs dpkg-shlibdeps, which needs file.
  [paquet]="dpkg-dev file"
  # make couverture: line and branch coverage reports.
  [couverture]="gcovr"
  # make format and make format-check.
  [format]="clang-format-14"
  # make schema: the key-chain picture.
  [schema]="graphviz"
  # make bench-memoire measures peak memory with GNU time.
  [memoire]="time"
  # make test-lecteur-ecran: Orca on a private X server, D-Bus session and
  # speech-dispatcher with no sound, driven by the keyboard.
  [lecteur-ecran]="orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core
    dbus-daemon dbus-bin xdotool xvfb procps"
  # make test-arm64: the cross compiler and its C library, GoogleTest for
  # arm64 (its headers are shared with the native package), and the arm64
  # loader and runtime the programs run on under the emulator, through
  # multiarch; file checks what the build made.
  [arm64]="g++-aarch64-linux-gnu libgtest-dev:arm64 libgmock-dev:arm64
    libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64 file"
  # make test-arm64 and make test-sans-avx512: qemu-user, in a version
  # recent enough (see qemu_a_jour below).
  [qemu]=""
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
. /etc/os-release

# What dpkg has fully installed, as name:architecture, in one query: the
# check of a second call then costs nothing.
native=$(dpkg --print-architecture)
declare -A presents=()
while read -r paquet etat; do
  [ "$etat" = "install ok installed" ] && presents[$paquet]=1
done < <(dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' 2>/dev/null)

# PAQUET[:ARCH]: true when installed for ARCH, by default this machine's own
# (or for all, an architecture-independent package).
installe() {
  local nom=${1%%:*} arch=${1#*:}
  [ "$arch" = "$1" ] && arch=$native
  [ -v "presents[$nom:$arch]" ] || [ -v "presents[$nom:all]" ]
}

# qemu-user 7.2 (Debian 12's own) aborts ("cpu == current_cpu") when a
# process forked from one with a second thread alive starts a thread itself,
# which a third of the fault tests do (the encoder's drawing thread lives on
# between runs): the emulated targets need 8 or later.
qemu_a_jour() {
  local etat
  etat=$(dpkg-query -W -f='${Status} ${Version}' qemu-user 2>/dev/null) || return 1
  case $etat in
    "install ok installed "*) dpkg --compare-versions "${etat#install ok installed }" ge 1:8 ;;
    *) return 1 ;;
  esac
}

# The Debian archive this machine already installs from: the address apt
# reads for its release suite, whether the machine's sources are one-line
# (sources.list) or deb822 (*.sources) files, a mirror or a snapshot. Read
# from apt's own view of its indexes, so that only a source that apt reads
# and whose index says it is Debian counts, not a comment or a disabled file.
miroir_debian() {
  apt-cache policy | awk -v suite="$VERSION_CODENAME" '
    $1 ~ /^-?[0-9]+$/ && $2 ~ /:\/\// { adresse = $2; next }
    $1 == "release" {
      champs = $0
      sub(/^ *release /, ",", champs)
      if (index(champs ",", ",o=Debian,") && index(champs ",", ",n=" suite ",")) { print adresse; exit }
    }'
}

backports_connus() {
  apt-cache policy | grep -qE ",n=${VERSION_CODENAME}-backports(,|$)"
}

# Debian's backports of this release, from the same archive as the release
# itself, in a deb822 file of apt's source folder.
ajouter_backports() {
  local miroir dossier fichier cle=/usr/share/keyrings/debian-archive-keyring.gpg
  miroir=$(miroir_debian)
  if [ -z "$miroir" ]; then
    echo "Aucune source Debian de ${VERSION_CODENAME} dans les sources d'apt : impossible d'y ajouter ${VERSION_CODENAME}-backports" >&2
    exit 1
  fi
  eval "$(apt-config shell dossier Dir::Etc::sourceparts/d)"
  fichier="${dossier%/}/${VERSION_CODENAME}-backports.sources"
  echo "Ajout de ${VERSION_CODENAME}-backports (${miroir}) aux sources d'apt, dans ${fichier}, pour qemu-user 8 ou plus"
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\n' "$miroir" "$VERSION_CODENAME"
    if [ -r "$cle" ]; then printf 'Signed-By: %s\n' "$cle"; fi
  } | "${sudo[@]}" tee "$fichier" > /dev/null
}

# Another make target, or another user's, may hold apt's lock: wait for it
# rather than fail.
attente=(-o DPkg::Lock::Timeout=900)
apt_installer() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${attente[@]}" install -y -qq --no-install-recommends "$@"
}

paquets=()
arm64=0 qemu=0
for mot in "$@"; do
  if [ -v "groupes[$mot]" ]; then
    read -r -a liste <<< "$(echo ${groupes[$mot]})"
    paquets+=("${liste[@]}")
    [ "$mot" = arm64 ] && arm64=1
    [ "$mot" = qemu ] && qemu=1
  else
    paquets+=("$mot")
  fi
done

manquants=()
for p in "${paquets[@]}"; do
  installe "$p" || manquants+=("$p")
done
if [ "$qemu" -eq 1 ] && qemu_a_jour; then qemu=0; fi
[ ${#manquants[@]} -eq 0 ] && [ "$qemu" -eq 0 ] && exit 0

if [ "$arm64" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Ajout de l'architecture arm64 à dpkg (multiarch)"
  "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get "${attente[@]}" update -qq
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${manquants[*]}"
  apt_installer "${manquants[@]}"
fi

if [ "$qemu" -eq 1 ]; then
  origine=()
  candidat=$(apt-cache policy qemu-user | sed -n 's/^ *Candidate: //p')
  if [ -z "$candidat" ] || [ "$candidat" = "(none)" ] || dpkg --compare-versions "$candidat" lt 1:8; then
    if ! backports_connus; then
      ajouter_backports
      "${sudo[@]}" apt-get "${attente[@]}" update -qq
    fi
    origine=(-t "${VERSION_CODENAME}-backports")
  fi
  echo "Installation de qemu-user 8 ou plus"
  apt_installer "${origine[@]}" qemu-user
  if ! qemu_a_jour; then
    echo "qemu-user 8 ou plus n'a pas pu être installé" >&2
    exit 1
  fi
fi
