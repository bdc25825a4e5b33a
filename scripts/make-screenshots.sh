#!/usr/bin/env bash
# Remakes the manual's screenshots from the real program: the built tagwacht runs under Xvfb on a
# temporary data folder filled with invented entries through tagwacht-cli, once per language, and
# each window is captured on its own. Run it after a window changed, then look at the pictures and
# commit them.
#
#   bash scripts/make-screenshots.sh [BUILD_DIR]     (default: build)
#
# Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh installs them); pngquant
# and optipng, when present, make the files smaller.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
program=$root/$build/bin/tagwacht
cli=$root/$build/bin/tagwacht-cli

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$cli" ] || { echo "make-screenshots: build $build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tagwacht-screenshots.XXXXXX")
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The pictures show the same day whenever they are made: a Friday at 10 o'clock. The monotonic
# clock stays real, so that the program's timers run.
fixed_day=2026-05-15
fake_clock=(LD_PRELOAD="/usr/\$LIB/faketime/libfaketime.so.1" FAKETIME="@$fixed_day 10:00:00"
            FAKETIME_DONT_FAKE_MONOTONIC=1)
ls /usr/lib/*/faketime/libfaketime.so.1 >/dev/null 2>&1 || fake_clock=()

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "make-screenshots: Xvfb did not start" >&2; exit 1; }

mkdir -p -m 700 "$work/config" "$work/home" "$work/runtime"
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$work/config HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
# Nothing leaves this machine: the update check and the gift shop ask a port nobody listens on.
export TAGWACHT_SITE_URL=http://127.0.0.1:9 TAGWACHT_SHOP_URL=http://127.0.0.1:9
export LANG=C.UTF-8

# Prints the visible top-level windows called "Tagwacht", one id a line.
windows() { xdotool search --onlyvisible --name '^Tagwacht$' 2>/dev/null | sort || true; }

# Waits until a visible window appears that is not among the ids given; prints its id.
new_window() {
    local known=" $* " id
    for _ in $(seq 300); do
        for id in $(windows); do
            [[ $known == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "make-screenshots: no new window appeared" >&2
    return 1
}

gone() {
    for _ in $(seq 100); do
        windows | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}

start_program() {
    env "${fake_clock[@]}" "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
}

stop_program() {
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

# Captures one window, the window alone (there is no window manager, so no frame), to a small PNG.
shoot() {
    local id=$1 target=$2
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 1  # pictures, the web view and the fonts finish drawing
    import -window "$id" "$target"
    if command -v pngquant >/dev/null; then
        pngquant --force --skip-if-larger --quality 70-95 --output "$target" -- "$target" || true
    fi
    if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all "$target"; fi
    echo "$target: $(identify -format '%wx%h' "$target"), $(du -k "$target" | cut -f1) KB"
}

# Writes key=value into a section of an INI file, replacing the value when the key is there.
set_ini() {
    /usr/bin/env python3 - "$@" <<'PYTHON'
import sys
path, section, key, value = sys.argv[1:5]
with open(path, encoding="utf-8", newline="") as f:
    lines = f.read().splitlines()
out, current, done = [], None, False
for line in lines:
    stripped = line.strip()
    if stripped.startswith("[") and stripped.endswith("]"):
        if current == section and not done:
            out.append(f"{key}={value}")
            done = True
        current = stripped[1:-1]
    elif current == section and stripped.split("=", 1)[0] == key:
        line, done = f"{key}={value}", True
    out.append(line)
if not done:
    if current != section:
        out.append(f"[{section}]")
    out.append(f"{key}={value}")
with open(path, "w", encoding="utf-8", newline="") as f:
    f.write("\r\n".join(out) + "\r\n")
PYTHON
}

# Invented people; counted from the fixed day, three are due on it (tomorrow, in five days and in a
# week).
add_entries() {
    local own_event=$1
    cli_add() { env "${fake_clock[@]}" "$cli" add "$@" >/dev/null; }
    cli_add "Anna Berger" 16.05.1990 --email anna.berger@example.org --remark "Tennis, Rotwein" --sex 2
    cli_add "Jonas Keller" 20.05.1985 --sex 1
    cli_add "Sophie und Lukas Hartmann" 22.05.2012 --event 1
    cli_add "Mia Schulz" 03.08.2019 --sex 2
    cli_add "Thomas Wagner" 29.02.1972 --email t.wagner@example.net --sex 1
    cli_add "Elif Yılmaz" 11.11.9999 --sex 2
    cli_add "Paul Richter" 02.01.1958 --remark "Opa" --sex 1
    cli_add "Lena Vogel" 27.09.2001 --event 2 --user-event "$own_event" --sex 2
    cli_add "Hilde Brandt" 30.06.1941 --sex 2
}

shoot_language() {
    local language_file=$1 own_event=$2 pictures=$3 name=$4
    export TAGWACHT_DATA_DIR=$work/data-${language_file%.twl}
    mkdir -p -m 700 "$TAGWACHT_DATA_DIR"
    mkdir -p "$pictures"

    # A first start writes the program's own defaults; a few of them are then set for the pictures.
    start_program
    new_window >/dev/null
    stop_program
    local options=$TAGWACHT_DATA_DIR/options.ini
    set_ini "$options" Language CurrentLang "$language_file"
    set_ini "$options" window maximized 0
    set_ini "$options" window width 1010
    set_ini "$options" window height 600
    set_ini "$options" window left 0
    set_ini "$options" window top 0
    set_ini "$options" Program Updatecheck 0
    set_ini "$options" Program OnceDay 1
    set_ini "$options" Program SortColumn 5
    set_ini "$options" Program SortDir 1
    # Xvfb has no sound card: the sound would end in an error box over the reminder window.
    set_ini "$options" RO RO_sound 0
    set_ini "$options" EMail Server smtp.example.org
    set_ini "$options" EMail Port 587
    set_ini "$options" EMail AuthenticationRequired 1
    set_ini "$options" EMail Username anna.berger@example.org
    add_entries "$own_event"

    # The first check, five seconds after the start, opens the reminder window.
    start_program
    local main reminder wizard options_window
    main=$(new_window)
    reminder=$(new_window "$main")
    shoot "$reminder" "$pictures/reminder-window.png"
    # "Weiter" sits in the bottom right-hand corner; its last click ("Fertig") closes the window.
    local width height
    for _ in 1 2 3 4 5; do
        windows | grep -qx "$reminder" || break
        eval "$(xdotool getwindowgeometry --shell "$reminder" | grep -E '^(WIDTH|HEIGHT)=')"
        width=$WIDTH height=$HEIGHT
        xdotool mousemove --window "$reminder" $((width - 40)) $((height - 17)) click 1
        sleep 0.5
    done
    gone "$reminder" || { echo "make-screenshots: the reminder window stayed open" >&2; exit 1; }
    shoot "$main" "$pictures/main-window.png"

    # The entry wizard, its first step with a name and a date typed in.
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers ctrl+n
    wizard=$(new_window "$main")
    xdotool windowfocus --sync "$wizard"
    xdotool type --delay 20 "$name"
    xdotool key Tab Tab
    xdotool type --delay 20 "21.09.1994"
    shoot "$wizard" "$pictures/entry-wizard.png"
    stop_program

    # The options on their e-mail page (the fourth tab); the reminders were shown today already.
    start_program
    main=$(new_window)
    sleep 6
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers ctrl+o
    options_window=$(new_window "$main")
    # The new window has the keyboard; Ctrl+Tab walks the tabs from the first one.
    xdotool key --clearmodifiers ctrl+Tab ctrl+Tab ctrl+Tab
    shoot "$options_window" "$pictures/options-mail.png"
    stop_program
}

shoot_language german.twl Namenstag "$root/resources/manual/images" "Clara Neumann"
shoot_language english.twl "Name day" "$root/resources/manual/en/images" "Clara Newman"
du -ck "$root"/resources/manual/images/*.png "$root"/resources/manual/en/images/*.png | tail -n1
