#!/usr/bin/env bash
# The files make install put in place, for make uninstall.
#   scripts/installed_files.sh record MANIFEST DESTDIR LIST
#     adds the paths of CMake's install manifest, DESTDIR before each, to
#     LIST (kept sorted, each path once: installs into several places add
#     up);
#   scripts/installed_files.sh remove LIST
#     removes each file of LIST, then each directory of velmoran's own (a
#     path with a component named velmoran) that this leaves empty, then
#     LIST; says how many files went.
set -euo pipefail
case ${1:-} in
  record)
    [ $# -eq 4 ] || { echo "usage: $0 record MANIFEST DESTDIR LIST" >&2; exit 2; }
    manifest=$2 destdir=$3 list=$4
    # The manifest's last line has no line end.
    { [ -f "$list" ] && cat -- "$list"; { cat -- "$manifest" && echo; } | sed -e '/^$/d' -e "s|^|$destdir|"; } |
      sort -u >"$list.new"
    mv -- "$list.new" "$list"
    ;;
  remove)
    [ $# -eq 2 ] || { echo "usage: $0 remove LIST" >&2; exit 2; }
    list=$2
    if [ ! -f "$list" ]; then
      echo "uninstall: nothing to remove: no make install recorded in $list"
      exit 0
    fi
    removed=0
    while IFS= read -r file; do
      [ -n "$file" ] || continue
      if [ -e "$file" ] || [ -L "$file" ]; then rm -f -- "$file" && removed=$((removed + 1)); fi
    done <"$list"
    # Deepest first, so that a directory emptied of its subdirectories goes too.
    while IFS= read -r dir; do
      rmdir -- "$dir" 2>/dev/null || true
    done < <(while IFS= read -r file; do
      dir=$(dirname -- "$file")
      while [[ $dir == */velmoran || $dir == */velmoran/* ]]; do
        echo "$dir"
        dir=$(dirname -- "$dir")
      done
    done <"$list" | sort -ru)
    rm -f -- "$list"
    echo "uninstall: removed $removed files"
    ;;
  *)
    echo "usage: $0 record MANIFEST DESTDIR LIST | remove LIST" >&2
    exit 2
    ;;
esac
