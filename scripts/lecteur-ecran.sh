#!/usr/bin/env bash
# Both windows used with a real screen reader, as a blind user does, by the
# keyboard only: Orca on a private X server (Xvfb, 1024 x 768), a private
# D-Bus session, the AT-SPI bus and speech-dispatcher speaking into a null
# ALSA device. Orca's debug log ("SPEECH OUTPUT: …") is what is checked:
# every Tab stop spoken by name, the end of a run and a cancel spoken with
# the focus left on the button, the status bar and the title read on
# request, and a fast typist not buried under stale names.
#
# Usage: lecteur-ecran.sh [BUILD]   (make test-lecteur-ecran)
# Everything lives in a temporary folder (HOME and the XDG folders too);
# every process started here is ended by its id at the end, with whatever
# it started. LECTEUR_GARDER=1 keeps the folder, to read the logs.
set -euo pipefail

build=$(realpath "${1:-build}")
chiffre=$build/NoxKRVChiffre
dechiffre=$build/NoxKRVDechiffre
for programme in "$chiffre" "$dechiffre"; do
  [ -x "$programme" ] || { echo "$programme manque : make build d'abord" >&2; exit 2; }
done

tmp=$(mktemp -d /tmp/noxkrv-lecteur.XXXXXX)
journal=$tmp/orca.log
pids=()

# The processes under `pid`, deepest first, then `pid` itself.
descendance() {
  local enfant
  for enfant in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendance "$enfant"
  done
  echo "$1"
}

arreter() {
  local statut=$? tous=() pid i environ
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    # shellcheck disable=SC2207
    tous+=($(descendance "${pids[i]}"))
  done
  # What the buses started on demand has left its parent (the registry of
  # the accessibility bus): it is found by the environment it got from us.
  for environ in $(grep -lzx "XDG_RUNTIME_DIR=$tmp/run" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${environ#/proc/}
    tous+=("${pid%/environ}")
  done
  for pid in "${tous[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 20); do
    local vivants=0
    for pid in "${tous[@]}"; do kill -0 "$pid" 2>/dev/null && vivants=1; done
    [ $vivants -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${tous[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  if [ "${LECTEUR_GARDER:-0}" = 1 ]; then
    echo "Journaux gardés dans $tmp"
  else
    rm -rf "$tmp"
  fi
  exit $statut
}
trap arreter EXIT
trap 'exit 130' INT TERM

# Waits until `commande` succeeds, `secondes` at most.
attendre() {
  local secondes=$1
  shift
  for _ in $(seq $((secondes * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A home of our own: nothing is read from or written to the real one.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache \
  XDG_STATE_HOME=$tmp/state XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory LANG=C.UTF-8 LC_ALL=C.UTF-8
unset SESSION_MANAGER WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM QT_SCALE_FACTOR 2>/dev/null || true

# The screen.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/ecran" 2>"$tmp/xvfb.log" &
pids+=($!)
attendre 20 test -s "$tmp/ecran" || { echo "Xvfb ne démarre pas" >&2; exit 1; }
export DISPLAY=:$(cat "$tmp/ecran")

# The session bus, then the accessibility bus that it hands out.
dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" 2>"$tmp/dbus.log" &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
attendre 10 test -S "$XDG_RUNTIME_DIR/bus" || { echo "dbus-daemon ne démarre pas" >&2; exit 1; }
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$tmp/at-spi.log" &
pids+=($!)
attendre 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
  { echo "le bus AT-SPI ne démarre pas" >&2; exit 1; }
# What a desktop with its screen reader on says to the applications.
for propriete in IsEnabled ScreenReaderEnabled; do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:$propriete variant:boolean:true >/dev/null
done

# Speech: espeak-ng in French, into ALSA's null device.
mkdir -p "$tmp/speechd/modules" "$tmp/speechd-log"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$tmp/speechd/modules/"
cat >"$tmp/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$tmp/speechd-log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "fr"
EOF
speech-dispatcher -s -t 0 -C "$tmp/speechd" -S "$XDG_RUNTIME_DIR/speechd.sock" -L "$tmp/speechd-log" \
  >"$tmp/speechd.log" 2>&1 &
pids+=($!)
export SPEECHD_ADDRESS=unix_socket:$XDG_RUNTIME_DIR/speechd.sock
attendre 10 test -S "$XDG_RUNTIME_DIR/speechd.sock" || { echo "speech-dispatcher ne démarre pas" >&2; exit 1; }

# The screen reader, its preferences in our folder. Orca writes its debug
# log through a block buffer, so that its last lines would come only with the
# next ones; it is opened line-buffered here, so that each line can be read
# as soon as it is said.
mkdir -p "$tmp/orca"
orca_ligne_a_ligne='
import builtins, runpy, sys
journal = sys.argv[1]
ouvrir = builtins.open
def ouvrir_ligne_a_ligne(fichier, mode="r", *args, **kwargs):
    if fichier == journal:
        return ouvrir(fichier, mode, 1, encoding="utf-8")
    return ouvrir(fichier, mode, *args, **kwargs)
builtins.open = ouvrir_ligne_a_ligne
sys.argv = ["orca", "--replace", "-u", sys.argv[2], "--debug-file", journal]
runpy.run_path("/usr/bin/orca", run_name="__main__")
'
/usr/bin/python3 -c "$orca_ligne_a_ligne" "$journal" "$tmp/orca" >"$tmp/orca.out" 2>&1 &
pids+=($!)
attendre 60 grep -q "SPEECH OUTPUT" "$journal" || { echo "Orca ne parle pas" >&2; exit 1; }

# --- The checks -----------------------------------------------------------

echecs=0
reussites=0
marque=0

# From here on, only what Orca says next counts.
marquer() { marque=$(wc -l <"$journal"); }

dit() { tail -n +$((marque + 1)) "$journal" | grep -qE "SPEECH OUTPUT: '$1"; }

# Waits (30 s at most: Orca can lag behind on a busy machine) until Orca
# says something that starts with the extended regular expression `motif`.
entendre() {
  local motif=$1 quoi=$2
  if attendre 30 dit "$motif"; then
    reussites=$((reussites + 1))
    printf '  ok     %s : %s\n' "$quoi" \
      "$(tail -n +$((marque + 1)) "$journal" | grep -E "SPEECH OUTPUT: '$motif" | head -1 | sed "s/.*SPEECH OUTPUT: //; s/{'established.*//")"
  else
    echecs=$((echecs + 1))
    printf '  ÉCHEC  %s : rien entendu comme « %s »\n' "$quoi" "$motif"
  fi
}

# The focus has stayed where it was since the mark.
focus_inchange() {
  if tail -n +$((marque + 1)) "$journal" | grep -q "ORCA: Changing locusOfFocus"; then
    echecs=$((echecs + 1))
    printf '  ÉCHEC  %s : le focus a changé\n' "$1"
  else
    reussites=$((reussites + 1))
    printf '  ok     %s\n' "$1"
  fi
}

# Orca is done with what came before: its log has not grown for a second.
# Orca stamps a key with the time it gets to it, so that two presses it
# reaches late would count as a double press; and a key it does not answer in
# time goes on to the window (Insert+Enter would press the button).
calme() {
  local avant apres
  for _ in $(seq 30); do
    avant=$(stat -c %s "$journal")
    sleep 1
    apres=$(stat -c %s "$journal")
    [ "$avant" = "$apres" ] && return 0
  done
  # Never quiet (a run still going): go on, the checks that follow tell.
  return 0
}

# Keys, from the mark on.
touche() { calme; marquer; xdotool key --clearmodifiers "$@"; }
# Orca's commands of its desktop layout: Insert (on the keypad) held and
# Enter (on the keypad) pressed once reads the title, twice the status bar.
titre() {
  calme
  marquer
  xdotool keydown KP_Insert key KP_Enter keyup KP_Insert
}
a_traite() { tail -n +$((marque + 1)) "$journal" | grep -q "Handler is $1"; }
barre_etat() {
  calme
  marquer
  xdotool keydown KP_Insert key KP_Enter
  # The second press once Orca has handled the first, still within its
  # double-press time: a key that reaches a busy Orca may slip through to
  # the window, where Enter presses the button.
  attendre 5 a_traite "Speak the title bar" || true
  xdotool key KP_Enter keyup KP_Insert
}

app=
# Starts a program in the files' folder on `fichier` (as the file manager
# does) and gives its window the keyboard.
lancer() {
  local programme=$1 fichier=$2 titre=$3
  marquer
  (cd "$dossier" && exec "$programme" "$fichier") >>"$tmp/programmes.log" 2>&1 &
  app=$!
  pids+=($app)
  local fenetre
  fenetre=$(timeout 30 xdotool search --sync --onlyvisible --name "^$titre\$" | head -1)
  # No window manager here: the window is given the focus directly.
  xdotool windowfocus --sync "$fenetre"
}

fermer() {
  kill -TERM "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  sleep 1
}

statut_tab() { touche Tab; entendre "$1" "Tab : $2"; }

dossier=$tmp/fichiers
mkdir -p "$dossier"
head -c 3000 /dev/urandom >"$dossier/note.bin"
# Long enough to be cancelled after Orca has spoken its start, on any
# kernel: a minute at the vector kernel's speed. Sparse: it takes no disk
# and is read as fast as the run asks.
truncate -s 4G "$dossier/grand.bin"

echo "Chiffrement, une exécution annulée :"
lancer "$chiffre" grand.bin NoxKRV-Chiffrement-
entendre "NoxKRV-Chiffrement- frame" "la fenêtre"
entendre "Fichier à chiffrer text" "le focus à l'ouverture"
statut_tab "Fichier chiffré text" "fichier chiffré"
statut_tab "Chiffrer push button" "bouton"
statut_tab "Grille text" "grille, vide"
entendre "\\(Si vide alors on part d'une nouvelle grille aléatoire\\)\\. Alt\\+Bas pour parcourir" "description de la grille"
statut_tab "Mode sécurisé .*check box not checked" "case à cocher"
statut_tab "Fichier à chiffrer text" "retour au premier"
entendre "Alt\\+Bas pour parcourir" "description du fichier à chiffrer"
touche shift+Tab; entendre "Mode sécurisé" "Maj+Tab : case à cocher"
touche shift+Tab; entendre "Grille text" "Maj+Tab : grille"
touche shift+Tab; entendre "Chiffrer push button" "Maj+Tab : bouton"
touche Return
entendre "notification Bouton Annuler" "le bouton devenu Annuler"
# At once: during a run the status bar keeps Orca busy, it is never calm.
# A key pressed while Orca speaks the run's start is at times lost between
# Orca and Qt's bridge (the run then went on to its end, never cancelled):
# pressed again, every 5 s, until the cancellation is heard.
marquer
for _ in 1 2 3 4 5 6; do
  xdotool key Return
  attendre 5 dit "notification Opération annulée" && break
done
entendre "notification Opération annulée\\. Bouton Chiffrer" "l'annulation, le focus sur le bouton"
focus_inchange "le focus est resté sur le bouton"
# Off the button before Orca's commands: Qt hands a key to the window when
# Orca is slow to say it is its own, and Enter would press the button.
statut_tab "Grille text" "grille"
barre_etat
entendre "Opération annulée statusbar" "lire la barre d'état"
titre
entendre "NoxKRV-Chiffrement-'" "lire le titre"
fermer
rm -f "$dossier/grand.bin" "$dossier"/grand.KRV

echo "Chiffrement, une saisie rapide puis une exécution jusqu'au bout :"
lancer "$chiffre" note.bin NoxKRV-Chiffrement-
entendre "Fichier à chiffrer text" "le focus à l'ouverture"
# A fast typist changes the input's extension and back, a key every 20 ms,
# then Tab at once: six keys, and the proposed name stays note.KRV. The
# output box sends Orca nothing meanwhile (it was rewritten at each key: a
# deletion and an insertion of the whole name, which a slower Orca read out
# once the focus had reached the box), and Orca says the name once, with
# the box's focus.
calme
marquer
xdotool key --clearmodifiers --delay 20 End BackSpace BackSpace BackSpace
xdotool type --delay 20 bin
xdotool key Tab
entendre "Fichier chiffré text" "fichier chiffré, après une saisie rapide"
calme
envois=$(tail -n +$((marque + 1)) "$journal" |
  grep -c "EVENT MANAGER: object:text-changed:[a-z]* for \[text | Fichier chiffré\]" || true)
repetes=$(tail -n +$((marque + 1)) "$journal" | grep -c "SPEECH OUTPUT: '.*note\.KRV" || true)
if [ "$envois" -eq 0 ] && [ "$repetes" -le 1 ]; then
  reussites=$((reussites + 1)); echo "  ok     la sortie inchangée pendant la saisie rapide, son nom dit $repetes fois"
else
  echecs=$((echecs + 1))
  echo "  ÉCHEC  la sortie pendant la saisie rapide : $envois changements de texte reçus, son nom dit $repetes fois"
fi
statut_tab "Chiffrer push button" "bouton"
touche Return
entendre "notification Terminé en [0-9]+ms\\. Bouton Chiffrer" "la fin, le focus sur le bouton"
focus_inchange "le focus est resté sur le bouton"
statut_tab "Grille text" "grille"
barre_etat
entendre "Terminé en [0-9]+ms statusbar" "lire la barre d'état"
titre
entendre "NoxKRV-Chiffrement-'" "lire le titre"
fermer

echo "Déchiffrement :"
lancer "$dechiffre" note.KRV NoxKRV-Dechiffrement-
# No "frame" here: given the focus right after another window was closed,
# the window looks to Orca like one briefly grabbed by a key; its title is
# read below.
entendre "Fichier à déchiffrer text" "le focus à l'ouverture"
entendre "notification Jeu de grilles proposé : DEBUT\\.KGL\\." "le jeu proposé, annoncé"
statut_tab "Fichier déchiffré text" "fichier déchiffré"
# The set that decrypts the file is in its folder: the window has found it
# and proposed it in the grid box, so the button is active and Tab stops
# on it.
statut_tab "Déchiffrer push button" "bouton, actif avec le jeu proposé"
statut_tab "Grille \\(obligatoire\\) text" "grille, le jeu proposé"
entendre "DEBUT\\.KG" "le nom proposé"
entendre "Fichier \\.KGL du jeu de grilles dont le chiffrement est parti ; « Déchiffrer » attend qu'il nomme un fichier existant\\. Alt\\+Bas pour parcourir" \
  "description de la grille"
# The proposal is selected: what the user types replaces it.
calme
marquer
xdotool type --delay 150 DEBUT.KGL
entendre "L " "la saisie de la grille"
statut_tab "Mode sécurisé .*check box not checked" "case à cocher"
statut_tab "Fichier à déchiffrer text" "retour au premier"
statut_tab "Fichier déchiffré text" "fichier déchiffré"
statut_tab "Déchiffrer push button" "bouton, actif"
touche Return
entendre "notification Terminé en [0-9]+ms\\. Bouton Déchiffrer" "la fin, le focus sur le bouton"
focus_inchange "le focus est resté sur le bouton"
statut_tab "Grille \\(obligatoire\\) text" "grille"
barre_etat
entendre "Terminé en [0-9]+ms statusbar" "lire la barre d'état"
titre
entendre "NoxKRV-Dechiffrement-'" "lire le titre"
fermer
if cmp -s "$dossier/note.bin" "$dossier/note.TXT"; then
  reussites=$((reussites + 1)); echo "  ok     le fichier déchiffré est le fichier chiffré"
else
  echecs=$((echecs + 1)); echo "  ÉCHEC  le fichier déchiffré n'est pas le fichier chiffré"
fi

echo
echo "Ce qu'Orca a dit (sans l'écho des touches) :"
grep -o "SPEECH OUTPUT: .*" "$journal" | grep -v "' {'established" |
  sed "s/^SPEECH OUTPUT: /  /; s/{'established.*//"
echo
echo "$reussites passed, $echecs failed"
[ $echecs -eq 0 ]
