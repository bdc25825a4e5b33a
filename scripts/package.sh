#!/usr/bin/env bash
# Builds the Debian package tagwacht_<version>_<arch>.deb in build-package/ (a Release build for
# the prefix /usr, without tests) and prints its path. Install it with
#   sudo apt install ./build-package/tagwacht_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTAGWACHT_TESTS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/tagwacht_*.deb
