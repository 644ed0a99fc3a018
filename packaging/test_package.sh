#!/bin/bash
# The Debian package as a player gets it: its contents extracted into a
# scratch directory whose path holds blanks, every file where the games
# layout puts it, then the launcher started from another directory: Enter
# shows a batch, "." ends with status 0.
# usage: test_package.sh DEB
# Exit status: 0 passed, 1 failed, 77 skipped (no dpkg-deb, or no package).
set -u
deb=${1:?usage: test_package.sh DEB}
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: dpkg-deb is not installed (apt-get install dpkg)"
  exit 77
fi
if [ ! -f "$deb" ]; then
  echo "skipped: no package $deb (make package makes it)"
  exit 77
fi
deb=$(readlink -f -- "$deb")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmoran-package.XXXXXXXX") || exit 1
trap 'rm -rf -- "$scratch"' EXIT
root="$scratch/package root"
elsewhere="$scratch/some other directory"
mkdir -p "$root" "$elsewhere"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

dpkg-deb -x "$deb" "$root" || { echo "FAILED: dpkg-deb -x $deb"; exit 1; }
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
version=$(dpkg-deb -f "$deb" Version)

for file in usr/games/velmoran usr/games/natterix usr/games/sjisview \
  usr/lib/games/velmoran/velmoran usr/lib/games/velmoran/velmoran-attract usr/lib/games/velmoran/velmoran-line usr/lib/games/velmoran/velmoran-gate \
  usr/lib/systemd/system/velmoran.socket usr/lib/systemd/system/velmoran@.service usr/share/games/velmoran/Natterix.dat \
  usr/share/man/man6/velmoran.6.gz usr/share/man/man1/natterix.1.gz usr/share/man/man1/sjisview.1.gz \
  usr/share/doc/velmoran/copyright usr/share/doc/velmoran/changelog.gz usr/share/doc/velmoran/examples/starter.txt; do
  [ -e "$root/$file" ] || fail "the package holds no /$file"
done

# The line's units as this systemd reads them: every setting known, the
# socket's service found, nothing said. Verified in a copy whose program
# is the extracted one (systemd-analyze checks that it is there; with
# --root it would want a whole system's units in the root).
if command -v systemd-analyze >/dev/null; then
  units="$scratch/units"
  mkdir "$units"
  cp "$root/usr/lib/systemd/system/velmoran.socket" "$units/"
  line=$(sed -n 's/^ExecStart=//p' "$root/usr/lib/systemd/system/velmoran@.service")
  [ "$line" = /usr/lib/games/velmoran/velmoran-line ] || fail "the service starts '$line', not the package's line"
  # Quoted, as the scratch path holds blanks.
  sed "s|^ExecStart=.*|ExecStart=\"$root$line\"|" "$root/usr/lib/systemd/system/velmoran@.service" >"$units/velmoran@.service"
  verdict=$(cd "$units" && systemd-analyze verify --man=no "$units/velmoran.socket" "$units/velmoran@.service" 2>&1) ||
    fail "systemd-analyze verify failed: $verdict"
  [ -z "$verdict" ] || fail "systemd-analyze verify says: $verdict"
else
  echo "note: no systemd-analyze (package systemd), the units are not verified"
fi
# Disabled: the package has no maintainer scripts that could enable them.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE 'postinst|prerm'; then
  fail "the package has maintainer scripts, which could enable the line"
fi

launcher="$root/usr/games/velmoran"
cd "$elsewhere" || exit 1
shown=$("$launcher" --version)
[ "$shown" = "velmoran $version" ] || fail "--version shows '$shown', the package is $version"

# No grammar of the player's own gets in the way; the locale asks for UTF-8.
screen=$(printf '\n.\n' | env -u LC_ALL -u LC_CTYPE XDG_DATA_HOME="$scratch/no data" LANG=C.UTF-8 "$launcher" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the launcher ended with status $status"
for text in "Velmoran Version 最初" "[Ret/番号]読む" "--------------------------"; do
  case $screen in
    *"$text"*) ;;
    *) fail "'$text' is not on the screen" ;;
  esac
done
prompts=$(printf '%s\n' "$screen" | grep -c -- '^--> ')
[ "$prompts" -ge 2 ] || fail "$prompts prompts instead of at least 2 (the first and the one after the batch)"
[ "$(ls -A "$elsewhere")" = "" ] || fail "the launcher left files in the directory it was started from"

if [ "$failures" -gt 0 ]; then
  printf '%s\n' "--- the screen:" "$screen"
  exit 1
fi
echo "passed: $deb"
