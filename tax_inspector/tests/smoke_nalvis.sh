#!/bin/sh
# Starts the real Nalvis against the registered FR driver stand-in on the
# virtual X server and waits for its main window to appear with its title.
set -u
bin=${ZELTA_BIN_DIR:?}
title="Программа налогового инспектора"

"$bin/automation-register" "$bin/mirel.dll" || { echo "registration failed" >&2; exit 1; }

cd "$bin" || exit 1
./Nalvis &
pid=$!
found=1
i=0
while [ $i -lt 100 ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "Nalvis ended before its window appeared" >&2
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
