#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose NEW/
# queue holds mail of two accounts, which start-up imports and the sort
# puts into a mailbox per account. Checks that the control center shows at
# the left with its mailbox rows, keeps a screenshot, opens the first
# mailbox from it with the keyboard (Home, Down, Enter) and checks that its
# mail window appeared in the empty MDI area, silently for the sound
# server: the window-switch sound is the system beep without a sound file.
# Then the sound page of ツール → その他の設定 gets a sound file for the
# window switch, and opening the second mailbox from the control center
# that was open all along plays it (a new stream on a PulseAudio server of
# the test's own with a null sink); after a restart, switching from the
# control center to the mailbox that is not the active window plays it
# again.
# Usage: xvfb-control-center.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng pngtopnm pnmcut ppmhist pulseaudio pactl python3 || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

# A sound server of the test's own with a null sink, whose new playback
# streams pactl writes to sound-events.log; both end with the test.
sound="$work/sound"
mkdir -m 700 -p "$sound"
sound_pids=""
trap 'status=$?; for pid in $sound_pids; do kill "$pid" 2>/dev/null || true; done; (exit "$status"); end_program_test' EXIT
HOME="$sound" XDG_RUNTIME_DIR="$sound" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-null-sink sink_name=test" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$sound/socket" >"$work/pulseaudio.log" 2>&1 &
sound_pids=$!
export PULSE_SERVER="unix:$sound/socket"
wait_until 30 pactl info >/dev/null 2>&1 || { echo "the sound server did not start"; exit 1; }
pactl subscribe >"$work/sound-events.log" 2>&1 &
sound_pids="$sound_pids $!"
# streams_played: how many playback streams the server has been given.
streams_played() { grep -c "'new' on sink-input" "$work/sound-events.log" || true; }
streams_at_least() { [ "$(streams_played)" -ge "$1" ]; }
# A short tone as the window-switch sound file.
wave="$work/switch.wav"
python3 - "$wave" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], 'wb') as out:
    out.setnchannels(1); out.setsampwidth(2); out.setframerate(8000)
    out.writeframes(b''.join(struct.pack('<h', int(8000 * math.sin(i / 4))) for i in range(8000)))
PY

data="$work/data"
queue_mail() {  # NUMBER ACCOUNT
  printf 'From: sender%d@example.com\r\nTo: %s\r\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\r\nMessage-ID: <cc%d@example.com>\r\nSubject: mail %d\r\n\r\nbody %d\r\n' \
    "$1" "$2" "$1" "$1" "$1" "$1" | queue_received "$data" "$1" "$2" "U$1" $((1700000000 + $1))
}
for n in 1 2 3; do queue_mail "$n" alpha@example.com; done
for n in 4 5; do queue_mail "$n" beta@example.com; done

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true

geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
colours_in() {  # PNG LEFT TOP WIDTH HEIGHT: the number of colours in the area
  (pngtopnm "$1" 2>/dev/null || true) | pnmcut -left "$2" -top "$3" -width "$4" -height "$5" 2>/dev/null |
    ppmhist -noheader 2>/dev/null | wc -l
}
# The control center's rows: the bar at the left edge of the frame is more
# than a plain background once the tree has painted.
colours=0
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  screenshot "$output/control-center.png"
  colours=$(colours_in "$output/control-center.png" "$X" $((Y + 80)) 190 60)
  [ "$colours" -ge 3 ] && break
  sleep 0.2
done
[ "$colours" -ge 3 ] || { echo "the control center did not paint (colours: $colours)"; cat "$work/app.log"; exit 1; }
# The MDI area right of it is empty: one plain colour.
empty=$(colours_in "$output/control-center.png" $((X + 300)) $((Y + 150)) 200 150)
[ "$empty" -le 2 ] || { echo "the MDI area is not empty at the start (colours: $empty)"; exit 1; }

# The keyboard: the focus is on the mailbox page; Home selects the root,
# Down the first mailbox, Enter opens it.
for key in Home Down Return; do xdotool key --clearmodifiers "$key"; sleep 0.3; done
opened=0
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  screenshot "$output/control-center-opened.png"
  opened=$(colours_in "$output/control-center-opened.png" $((X + 300)) $((Y + 150)) 200 150)
  [ "$opened" -ge 3 ] && break
  sleep 0.2
done
[ "$opened" -ge 3 ] || { echo "no mail window opened from the control center"; cat "$work/app.log"; exit 1; }

# The beep is the window system's bell: nothing reached the sound server.
[ "$(streams_played)" -eq 0 ] || { echo "a sound played without a sound file"; exit 1; }

# ツール → その他の設定, three pages on to サウンド, the window switch's
# sound file (Alt+X) typed; Return in it is the sheet's OK.
menu_path "$window" t o || exit 1
sheet=$(wait_for_dialog_titled "$app_pid" その他の設定 "$work/app.log") || exit 1
wait_until_painted "$sheet" || exit 1
for _ in 1 2 3; do press_key_in "$sheet" ctrl+Tab; sleep 0.2; done
press_key_in "$sheet" alt+x
xdotool key --clearmodifiers ctrl+a
xdotool type "$wave"
sleep 0.3
window_shot "$sheet" "$output/control-center-sound-page.png"
xdotool key Return
wait_until_gone "$sheet" || { echo "the sheet stayed open"; exit 1; }
# open_from_control_center ROW: Alt+C gives the control center the
# keyboard; Home, Down ROW times and Return open that mailbox row.
open_from_control_center() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+c
  sleep 0.5
  xdotool key --clearmodifiers Home
  for _ in $(seq "$1"); do sleep 0.3; xdotool key --clearmodifiers Down; done
  sleep 0.3
  xdotool key --clearmodifiers Return
}
open_from_control_center 2
wait_until 30 streams_at_least 1 || {
  screenshot "$output/control-center-silent.png"
  echo "opening a mailbox from the open control center played no sound"
  exit 1
}
screenshot "$output/control-center-sound.png"
stop_program
settings_file_has_line "$data/SETTING.DAT" "^WaveFileWindowSwitch=$wave\$" || { echo "SETTING.DAT lacks the sound file"; exit 1; }

# After a restart both windows are back, the second in front: the switch
# to the first from the control center plays the sound again.
start_program
open_from_control_center 1
wait_until 30 streams_at_least 2 || {
  screenshot "$output/control-center-silent-restarted.png"
  echo "after the restart the switch from the control center played no sound"
  exit 1
}
stop_program
echo "screenshots: $output/control-center*.png"
