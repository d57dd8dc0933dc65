#!/usr/bin/env bash
# The desktop program on a real X server with a window manager (Xvfb + openbox), driven with
# xdotool as a user does and checked on screenshots and window properties:
#   - the start screen shows as soon as the window is up, and stays (the window manager
#     maximises the window after mapping it);
#   - restoring the maximised window (a double click on its title bar) gives a normal window,
#     smaller than the screen, with its whole frame on screen; the start screen still shows;
#   - a menu opened with the mouse and closed with Esc gives the keys back at once: F1 then
#     opens the help window.
#
#   desktop_under_window_manager_test.sh TESMO
#
# TESMO_DESKTOP_SHOTS=DIR keeps the screenshots there for a person to look at. Everything else
# (the X server, the window manager, the program, the scratch folder) goes when the test ends.
set -euo pipefail

tesmo=$1
for tool in Xvfb openbox xdotool xprop xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: scripts/deps installs it" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tesmo-desktop.XXXXXX")
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${TESMO_DESKTOP_SHOTS:-}" ]; then
    mkdir -p "$TESMO_DESKTOP_SHOTS"
    cp "$work"/*.png "$TESMO_DESKTOP_SHOTS"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# wait_for SECONDS COMMAND...: true as soon as the command succeeds, false after the time.
wait_for() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# ---- the display, the window manager, a private home ----------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_running || { echo "openbox did not start" >&2; exit 1; }

screen_w=1280
screen_h=800
shot=0

# ---- helpers on the program's window ---------------------------------------------------------
# Sets X Y W H: the window's client area (the Qt window: menu bar and drawing) on the screen.
geometry() {
  local info
  info=$(xwininfo -id "$win")
  X=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
  W=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
  H=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
}
# Sets FL FR FT FB: the frame the window manager puts around the window.
frame() {
  local extents
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r FL FR FT FB <<<"$extents"
}
maximised() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
# The share of the drawing (below the menu bar) that is the start screen's blue, 0 to 1.
start_screen_share() {
  shot=$((shot + 1))
  local file="$work/shot-$shot-$1.png"
  import -window root "$file"
  geometry
  local top=$((Y + 40)) height=$((H - 60))
  [ "$height" -gt 0 ] || { echo 0; return; }
  convert "$file" -crop "${W}x${height}+${X}+${top}" +repage -fuzz 15% \
    -fill black +opaque '#0000ff' -fill white -opaque '#0000ff' -format '%[fx:mean]' info:
}
start_screen_shown() {
  local share
  share=$(start_screen_share "$1")
  echo "  start screen covers $share of the drawing ($1)"
  awk -v s="$share" 'BEGIN { exit !(s > 0.6) }'
}
visible_windows() { xdotool search --onlyvisible --pid "$tesmo_pid" 2>/dev/null | wc -l; }

# ---- the program, with no file: the start screen -------------------------------------------
"$tesmo" >"$work/tesmo.log" 2>&1 &
tesmo_pid=$!
pids+=("$tesmo_pid")
find_window() { win=$(xdotool search --onlyvisible --name '^Tesmo - 3D' 2>/dev/null | head -n1); [ -n "$win" ]; }
wait_for 30 find_window || { echo "the main window did not appear" >&2; cat "$work/tesmo.log"; exit 1; }
mapped=$(date +%s%N)
sleep_until() {   # seconds after the window appeared
  local at=$((mapped + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000000000 }')))
  local now
  now=$(date +%s%N)
  [ "$now" -ge "$at" ] || sleep "$(awk -v d=$((at - now)) 'BEGIN { printf "%.3f", d / 1e9 }')"
}

if wait_for 5 start_screen_shown "appearing"; then
  sleep_until 1.3
  start_screen_shown "1.3 s" && sleep_until 3.3 && start_screen_shown "3.3 s" &&
    pass "the start screen shows and stays" || fail "the start screen went away by itself"
else
  fail "the start screen never showed"
fi

# ---- restoring the maximised window ----------------------------------------------------------
if wait_for 5 maximised; then
  pass "the window is maximised"
  geometry
  frame
  xdotool mousemove $((X + W / 2)) $((Y - FT / 2)) click --repeat 2 --delay 100 1
  if wait_for 5 bash -c "! xprop -id $win _NET_WM_STATE | grep -q MAXIMIZED_VERT"; then
    sleep 0.5
    geometry
    frame
    echo "  restored: ${W}x${H} at ($X, $Y), frame left $FL right $FR top $FT bottom $FB"
    left=$((X - FL)) top=$((Y - FT)) right=$((X + W + FR)) bottom=$((Y + H + FB))
    if [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$screen_w" ] &&
       [ "$bottom" -le "$screen_h" ]; then
      pass "the restored window's frame is on screen"
    else
      fail "the restored window's frame ($left, $top)-($right, $bottom) leaves the screen"
    fi
    if [ "$W" -le $((screen_w * 4 / 5)) ] && [ "$H" -le $((screen_h * 4 / 5)) ] &&
       [ "$W" -ge $((screen_w / 2)) ] && [ "$H" -ge $((screen_h / 2)) ]; then
      pass "the restored window is a normal window (${W}x${H})"
    else
      fail "the restored window is ${W}x${H} on a ${screen_w}x${screen_h} screen"
    fi
    wait_for 5 start_screen_shown "restored" && pass "the start screen shows in the restored window" ||
      fail "the start screen went away when the window was restored"
  else
    fail "a double click on the title bar did not restore the window"
  fi
else
  fail "the window was not maximised"
fi

# ---- a menu opened with the mouse and closed with Esc -----------------------------------------
geometry
before=$(visible_windows)
xdotool mousemove $((X + 58)) $((Y + 10)) click 1
menu_open() { [ "$(visible_windows)" -gt "$before" ]; }
menu_closed() { [ "$(visible_windows)" -le "$before" ]; }
if wait_for 5 menu_open; then
  import -window root "$work/menu-open.png"
  xdotool key Escape
  if wait_for 5 menu_closed; then
    xdotool key F1
    help_open() { xdotool search --onlyvisible --name '^Tesmo Help$' >/dev/null 2>&1; }
    if wait_for 10 help_open; then
      pass "F1 right after the menu was closed opened the help"
      import -window root "$work/help.png"
    else
      fail "F1 did nothing after a menu was opened with the mouse and closed with Esc"
    fi
  else
    fail "Esc did not close the menu"
  fi
else
  fail "a click on the menu bar opened no menu"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
