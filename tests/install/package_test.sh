#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack), unpacks it into a temporary root with
# `dpkg -x` and runs the installed tagwacht-cli from there on a temporary data folder; the
# package's dependencies must hold the shared libraries and the plug-ins, and lintian must find
# no error.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/install_checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tagwacht-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/package/tagwacht_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"

dpkg-deb --field "$deb" Depends >"$work/depends"
for needed in libqt6widgets6 libcurl4 libarchive13 libqt6svg6 qt6-image-formats-plugins qt6-speech-speechd-plugin \
    libqt6multimedia6 qt6-translations-l10n qt6-wayland; do
    grep -q "$needed" "$work/depends" || fail "Depends lacks $needed: $(cat "$work/depends")"
done
dpkg-deb --field "$deb" Recommends | grep -q xdg-utils || fail "Recommends lacks xdg-utils"

dpkg -x "$deb" "$work/root"
check_layout "$work/root/usr"
grep -qx "ExecStart=/usr/bin/tagwacht-cli remind" "$work/root/usr/lib/systemd/user/tagwacht-remind.service" ||
    fail "the service does not start /usr/bin/tagwacht-cli"
check_programs "$work/root/usr" "$work"

if command -v lintian >/dev/null; then
    lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 ||
        fail "lintian: $(cat "$work/lintian")"
fi
echo "package test passed"
