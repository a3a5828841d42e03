#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what an installation receives: the two
# programs answering without a display, the launcher preparing a working directory, the desktop
# entry, its icon and the manual pages.
#   check_install.sh BUILD_DIR SCRATCH_DIR VERSION PASSWORD_FILE
set -euo pipefail

build=$1 scratch=$2 version=$3 password=$4
prefix=$scratch/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/warden bin/warden-cli bin/warden-start \
    share/applications/warden.desktop share/icons/hicolor/scalable/apps/warden.svg \
    share/icons/hicolor/48x48/apps/warden.png share/man/man1/warden.1.gz \
    share/man/man1/warden-cli.1.gz share/warden/Warden2b.mps; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done

# --help and --version come before any window: with no display to reach, Qt would abort.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }
[ "$(no_display "$prefix/bin/warden" --version)" = "warden $version" ] || fail "warden --version"
no_display "$prefix/bin/warden" --help | head -n 1 | grep -qx 'Usage : warden \[--simulation | --help | --version\]' ||
    fail "warden --help"
"$prefix/bin/warden-cli" --help | head -n 1 | grep -q '^Usage : warden-cli ' || fail "warden-cli --help"

entry=$prefix/share/applications/warden.desktop
for line in '\[Desktop Entry\]' 'Type=Application' 'Name=Warden' \
    'GenericName=Gestion des serrures électroniques' \
    "Comment=Serrures, personnes et habilitations d'une installation à clefs 1-Wire ; programmation des serrures et lecture des historiques" \
    'Exec=warden-start' 'Icon=warden' 'Categories=Office;'; do
    grep -qx "$line" "$entry" || fail "desktop entry: no line $line"
done

if command -v groff >/dev/null; then
    for page in warden warden-cli; do
        warnings=$(gzip -dc "$prefix/share/man/man1/$page.1.gz" | groff -man -ww -z -K utf8 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
fi

# The launcher gives a new working directory the installation's password file, and leaves a
# directory that has one under another spelling alone. The program it starts is stopped.
start() { HOME=$scratch/home QT_QPA_PLATFORM=offscreen timeout 1 "$prefix/bin/warden-start" "$@" || true; }
mkdir -p "$scratch/home"
start >/dev/null 2>&1
cmp -s "$password" "$scratch/home/Warden/Warden2b.mps" || fail "warden-start: no password file in ~/Warden"
mkdir -p "$scratch/site"
printf 'own' >"$scratch/site/warden2b.mps"
start "$scratch/site" >/dev/null 2>&1
[ "$(ls "$scratch/site" | grep -ic '^warden2b\.mps$')" = 1 ] || fail "warden-start: a second password file"
[ "$(cat "$scratch/site/warden2b.mps")" = own ] || fail "warden-start: the password file was replaced"
echo "installation checked"
