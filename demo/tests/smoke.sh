#!/bin/sh
# Starts the real Demo on the virtual display and waits for its main window,
# whose caption must be exactly its own.
"$ZELTA_BIN_DIR/Demo" &
pid=$!
found=1
for attempt in $(seq 1 100); do
    tree=$(xwininfo -root -tree)
    if printf '%s\n' "$tree" | grep -q '"Демонстрация использования vermo100.dll"'; then
        found=0
        break
    fi
    sleep 0.1
done
kill "$pid"
wait "$pid" 2>/dev/null
[ $found -eq 0 ] || { echo "No window titled \"Демонстрация использования vermo100.dll\" appeared"; xwininfo -root -tree; }
exit $found
