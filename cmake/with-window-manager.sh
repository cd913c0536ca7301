#!/bin/sh
# with-window-manager.sh COMMAND...: runs COMMAND with openbox managing the
# windows of the X server in DISPLAY, so that stacking, activation and the
# window manager's placement are those of a desktop.
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager owns the screen once it has set its check window on the root.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null || [ $i -ge 200 ]; then
    echo "openbox did not start on $DISPLAY" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.05
  i=$((i + 1))
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
