#!/usr/bin/env bash
# Holds the AVX-512 kernel's object to its own names: no function the
# linker may take from it for another caller is compiled for AVX-512.
#   symboles-noyau.sh OBJET_AVX512 AUTRES_OBJETS...
# A function compiled for AVX-512 under a name that portable code also uses
# (an inline function of a header, a template) could be the copy the linker
# keeps for every caller, and a processor without AVX-512 would stop on it.
# So, of the functions the AVX-512 object defines for the linker:
#  - those of the kernel's namespace (noxkrv::noyau_avx512) are defined by
#    no other object;
#  - any other (the copy of an inline function of a header included before
#    the target region, such as an exception's destructor) holds no vector
#    instruction beyond the baseline: no VEX or EVEX instruction (their
#    mnemonics begin with v), no mask-register instruction (k).
# And, since a function compiled for AVX-512 may hold none of those today
# and some tomorrow, the sources themselves: inside the target region the
# kernel's file includes only the generic loops and its body, and these
# include nothing, so that every header is first read outside the region.
set -euo pipefail
avx512=$1
shift
noyau=$(cd "$(dirname "$0")/../src/noyau" && pwd)

# The functions an object defines for the linker (global or weak code), by
# their mangled names.
fonctions() { nm --defined-only --extern-only "$1" | awk '$2 ~ /^[TW]$/ { print $3 }' | sort -u; }

echec=0
dans_la_region=$(sed -n '/#include "noyau\/avx512\/Debut.hpp"/,/#include "noyau\/avx512\/Fin.hpp"/p' \
  "$noyau/avx512/NoyauAvx512.cpp" | grep '^ *# *include' \
  | grep -v -e '"noyau/avx512/Debut.hpp"' -e '"noyau/avx512/Fin.hpp"' -e '"noyau/generique/Codage.hpp"' \
            -e '"noyau/generique/Lecture.hpp"' -e '"noyau/avx512/Corps.hpp"' || true)
inclus=$(grep -Hn '^ *# *include' "$noyau/generique/Codage.hpp" "$noyau/generique/Lecture.hpp" \
  "$noyau/avx512/Corps.hpp" || true)
if [ -n "$dans_la_region$inclus" ]; then
  echo "en-tête lu dans la région AVX-512 : $dans_la_region $inclus" >&2
  echec=1
fi

propres=$(fonctions "$avx512")
du_noyau=$(echo "$propres" | while read -r s; do
  [ -n "$s" ] && c++filt "$s" | grep -q 'noxkrv::noyau_avx512::' && echo "$s"; done || true)
autres=$(comm -23 <(echo "$propres") <(echo "$du_noyau"))

for objet in "$@"; do
  [ "$objet" = "$avx512" ] && continue
  communs=$(comm -12 <(echo "$du_noyau" | sort) <(fonctions "$objet"))
  if [ -n "$communs" ]; then
    echo "défini aussi par $(basename "$objet") : $(echo "$communs" | c++filt | tr '\n' ' ')" >&2
    echec=1
  fi
done

# The functions of `autres` whose code in the AVX-512 object holds a
# vector instruction beyond the baseline.
vectorielles=$(objdump -d --no-show-raw-insn "$avx512" | awk -v liste="$autres" '
  BEGIN { n = split(liste, l, "\n"); for (i = 1; i <= n; ++i) garde[l[i]] = 1 }
  /^[0-9a-f]+ <.*>:$/ { nom = substr($2, 2, length($2) - 3); next }
  (nom in garde) && NF >= 2 {
    split($0, champs, "\t"); m = champs[2]; sub(/ .*/, "", m)
    if (m ~ /^[vk][a-z]/) { print nom; delete garde[nom] }
  }')
if [ -n "$vectorielles" ]; then
  echo "compilé pour AVX-512 hors de l'espace du noyau : $(echo "$vectorielles" | c++filt | tr '\n' ' ')" >&2
  echec=1
fi
[ "$echec" -eq 0 ] && echo "$(echo "$du_noyau" | grep -c .) fonctions du noyau AVX-512, définies là seulement;" \
  "$(echo "$autres" | grep -c .) autres, sans instruction vectorielle"
exit "$echec"
