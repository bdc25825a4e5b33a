#!/usr/bin/env bash
# Runs the Wayland session tests on a weston compositor of their own (headless, no screen, no
# input devices), with a private runtime folder; weston ends with the tests.
#   wayland_session_test.sh TEST_BINARY
set -euo pipefail
binary=$1
command -v weston >/dev/null || { echo "needs weston (scripts/install-deps.sh installs it)"; exit 1; }
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tagwacht-wayland-XXXXXX")
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-tagwacht --width=1280 \
    --height=1024 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 600); do
    [ -S "$runtime/wayland-tagwacht" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log"; exit 1; }
    sleep 0.1
done
[ -S "$runtime/wayland-tagwacht" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-tagwacht QT_QPA_PLATFORM=wayland \
    XDG_SESSION_TYPE=wayland "$binary"
