#!/usr/bin/env bash
# Starts the panel with the demo controller. Without a display it runs under
# Xvfb and keeps a screenshot of the screen up to date in the build folder.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
export PYTHONPATH="$root/demo${PYTHONPATH:+:$PYTHONPATH}"
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"   # the interpreter puts the working directory first on sys.path

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/$build/lavorix" "${@:2}"
fi

shot="$root/$build/panel-screen.png"
display=:$((90 + RANDOM % 100))
# Sessions of their own: Ctrl-C reaches this script alone, which hands it to
# the panel, and the display ends only after the panel has ended.
setsid Xvfb "$display" -screen 0 1340x1280x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$workdir"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "No display found: the panel runs on the virtual display $display."
echo "A screenshot is written every 5 seconds to: $shot"
echo "Stop the panel with Ctrl-C."
setsid "$root/$build/lavorix" "${@:2}" &
panel=$!
for signal in INT TERM HUP; do
  trap "kill -s $signal $panel 2>/dev/null || true" "$signal"
done
while kill -0 "$panel" 2>/dev/null; do
  sleep 5 || true
  xwd -root -silent -display "$display" 2>/dev/null | python3 "$root/scripts/xwd2png.py" "$shot.tmp" 2>/dev/null \
    && mv "$shot.tmp" "$shot" || true
done
status=0
wait "$panel" || status=$?
exit "$status"
