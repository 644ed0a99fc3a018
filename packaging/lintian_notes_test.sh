#!/bin/bash
# Every note that lintian --pedantic gives on the package is one that
# docs/development.md lists as left alone: a tag and its words, such as
# "spelling-error-in-binary mor more", in backquotes there.
# usage: lintian_notes_test.sh DEB DOC
# Exit status: 0 passed, 1 failed, 77 skipped (no lintian, or no package).
set -u
deb=$1 doc=$2
if ! command -v lintian >/dev/null; then
  echo "skipped: lintian is not installed (apt-get install lintian)"
  exit 77
fi
if [ ! -f "$deb" ]; then
  echo "skipped: no package $deb (make package makes it)"
  exit 77
fi
notes=$(lintian --pedantic -I -E "$deb" 2>/dev/null | sed -nE 's/^[A-Z]: [^:]+: ([^[]*[^[ ]) *(\[.*)?$/\1/p' | sort -u)
# The listed words of one line may be split over lines of the text.
listed=$(tr '\n' ' ' <"$doc" | tr -s ' ')
status=0
while IFS= read -r note; do
  [ -n "$note" ] || continue
  tag=${note%% *} words=${note#"$tag"}
  words=${words# }
  if [[ $listed != *"\`$note\`"* && ! ($listed == *"\`$tag "* && -n $words && $listed == *"\`$words\`"*) ]]; then
    echo "FAIL: lintian's note '$note' is not listed in $doc"
    status=1
  fi
done <<<"$notes"
[ "$status" -ne 0 ] || echo "every note listed: $(echo "$notes" | tr '\n' ',' | sed 's/,$//')"
exit "$status"
