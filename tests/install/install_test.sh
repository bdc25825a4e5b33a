#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and runs the installed
# programs from there, on a temporary data folder and a fixed day: the program folder must be
# found through the installed layout (<prefix>/bin/.. -> <prefix>/share/tagwacht). Then checks the
# desktop, AppStream, MIME, man and systemd files as installed.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/install_checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tagwacht-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"

check_layout "$prefix"
# The job starts the programs of this prefix.
grep -qx "ExecStart=$prefix/bin/tagwacht-cli remind" "$prefix/lib/systemd/user/tagwacht-remind.service" ||
    fail "the service does not start $prefix/bin/tagwacht-cli: $(cat "$prefix/lib/systemd/user/tagwacht-remind.service")"
check_programs "$prefix" "$work"
check_desktop_files "$prefix" "$work"
echo "install test passed"
