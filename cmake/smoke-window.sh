#!/bin/sh
# smoke-window.sh PROGRAM TITLE [SERVER...]: registers the stand-in servers
# given, starts PROGRAM from the build's bin folder on the (virtual) X server
# and waits for a top-level window titled exactly TITLE.
set -u
bin=${ZELTA_BIN_DIR:?}
program=$1
title=$2
shift 2

if [ $# -gt 0 ]; then
  servers=""
  for server in "$@"; do servers="$servers $bin/$server"; done
  # shellcheck disable=SC2086 # file names in the bin folder have no blanks
  "$bin/automation-register" $servers || { echo "registration failed" >&2; exit 1; }
fi

cd "$bin" || exit 1
"./$program" &
pid=$!
found=1
i=0
while [ $i -lt 300 ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$program ended before its window appeared" >&2
    break
  fi
  if xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" >/dev/null; then
    found=0
    break
  fi
  sleep 0.1
  i=$((i + 1))
done
[ $found -eq 0 ] || { echo "no window titled \"$title\"" >&2; xwininfo -root -tree >&2; }
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $found
