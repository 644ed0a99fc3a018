#!/bin/bash
# make install's steps into a scratch stage under a prefix with a blank in
# it (cmake --install --strip, then the record of what went where), then
# make uninstall's: every file is in place and each program stripped, and
# afterwards no file and no directory of velmoran's own is left.
# usage: install_removal_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmoran-install.XXXXXXXX") || exit 1
trap 'rm -rf -- "$scratch"' EXIT
stage=$scratch/stage list=$scratch/installed.txt prefix="/opt/velmoran test"
fail() { echo "FAIL: $*"; exit 1; }

# The install rules name no component, so all of them are the default one;
# installing it by name writes a manifest of its own
# (install_manifest_Unspecified.txt), which the other tests' installs into
# this build directory, running meanwhile, do not overwrite.
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --strip --component Unspecified \
  >"$scratch/install.log" 2>&1 || fail "cmake --install: $(cat "$scratch/install.log")"
bash "$source/scripts/installed_files.sh" record "$build/install_manifest_Unspecified.txt" "$stage" "$list" ||
  fail "record"
count=$(wc -l <"$list")
[ "$count" -ge 10 ] || fail "only $count files recorded"
while IFS= read -r file; do
  [ -f "$file" ] || fail "recorded but not installed: $file"
done <"$list"
installed=$(find "$stage" -type f | wc -l)
[ "$installed" -eq "$count" ] || fail "$installed files installed, $count recorded"
for program in bin/natterix bin/sjisview libexec/velmoran/velmoran; do
  what=$(file -b "$stage$prefix/$program")
  case $what in
    *"not stripped"*) fail "$program is not stripped: $what" ;;
    *ELF*) ;;
    *) fail "$program: $what" ;;
  esac
done

bash "$source/scripts/installed_files.sh" remove "$list" >"$scratch/remove.log" || fail "remove"
left=$(find "$stage" ! -type d)
[ -z "$left" ] || fail "left after uninstall: $left"
ours=$(find "$stage" -type d -name velmoran)
[ -z "$ours" ] || fail "directories left after uninstall: $ours"
[ ! -e "$list" ] || fail "the record is left"
grep -qx "uninstall: removed $count files" "$scratch/remove.log" || fail "said: $(cat "$scratch/remove.log")"
echo "installed and removed $count files"
