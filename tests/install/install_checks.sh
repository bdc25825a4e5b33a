# Checks shared by the install test and the package test; sourced. Each fails the test with a
# message on standard error.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file the desktop, man and systemd look for, under the prefix.
check_layout() {
    local root=$1 size
    for file in bin/tagwacht bin/tagwacht-cli bin/tagwacht-cli-full \
        share/tagwacht/languages/german.twl share/tagwacht/languages/english.twl \
        share/tagwacht/notify.wav share/tagwacht/geschenktipps/remember.csv \
        share/tagwacht/geschenktipps/template_main.html share/tagwacht/icons/tagwacht.svg \
        share/applications/tagwacht.desktop share/mime/packages/tagwacht.xml \
        share/metainfo/de.tagwacht.Tagwacht.metainfo.xml share/icons/hicolor/scalable/apps/tagwacht.svg \
        share/man/man1/tagwacht.1.gz share/man/man1/tagwacht-cli.1.gz share/man/man1/tagwacht-cli-full.1.gz \
        lib/systemd/user/tagwacht-remind.service lib/systemd/user/tagwacht-remind.timer \
        share/doc/tagwacht/copyright share/doc/tagwacht/changelog.gz; do
        [ -f "$root/$file" ] || fail "$file is not installed under $root"
    done
    for size in 16 22 24 32 48 64 128 256; do
        local png=$root/share/icons/hicolor/${size}x${size}/apps/tagwacht.png
        [ -f "$png" ] || fail "no ${size}x${size} icon"
        file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file "$png")"
    done
}

# Runs the installed programs on a temporary data folder on a fixed day (libfaketime), from a
# working folder far from the build tree and without --program-dir.
check_programs() {
    local root=$1 work=$2
    local data=$work/data cli=$root/bin/tagwacht-cli out=$work/out err=$work/err
    mkdir -p "$data" "$work/home" "$work/elsewhere"
    # The texts come from the installed program folder: mark one there and look for it.
    sed -i 's/^87=.*/87=INSTALLED/' "$root/share/tagwacht/languages/german.twl"
    run() {
        (cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
            TAGWACHT_DATA_DIR="$data" LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' \
            FAKETIME='@2026-12-11 12:00:00' ASAN_OPTIONS=verify_asan_link_order=0 "$@") >"$out" 2>"$err"
    }
    run "$cli" add "Anna Berger" 11.12.1990 --email anna@example.org || fail "add: $(cat "$err")"
    run "$cli" add "Bernd Krause" 20.06.1985 || fail "add: $(cat "$err")"
    run "$cli" list || fail "list: $(cat "$err")"
    [ "$(cut -f2 "$out")" = "$(printf 'Anna Berger\nBernd Krause')" ] || fail "list printed: $(cat "$out")"
    run "$cli" due || fail "due: $(cat "$err")"
    [ "$(cut -f1,2 "$out")" = "$(printf '0\tAnna Berger')" ] || fail "due printed: $(cat "$out")"
    grep -q "INSTALLED" "$out" || fail "the texts did not come from the installed program folder: $(cat "$out")"
    # export needs tagwacht-cli-full beside tagwacht-cli.
    run "$cli" export "$work/list.csv" --fields 0,3 || fail "export: $(cat "$err")"
    grep -q '"Bernd Krause";"20.06.1985"' "$work/list.csv" || fail "export wrote: $(cat "$work/list.csv")"
    run "$cli" --version || fail "--version: $(cat "$err")"
    local version
    version=$(sed -n 's/^tagwacht-cli \([0-9]*\.[0-9]*\.[0-9]*\)$/\1/p' "$out")
    [ -n "$version" ] || fail "tagwacht-cli --version printed: $(cat "$out")"
    # The desktop program answers without a display and without starting.
    run env QT_QPA_PLATFORM=offscreen "$root/bin/tagwacht" --version || fail "tagwacht --version: $(cat "$err")"
    [ "$(cat "$out")" = "tagwacht $version" ] || fail "tagwacht --version printed: $(cat "$out")"
    # Not even a display: the environment holds none.
    run "$root/bin/tagwacht" --help || fail "tagwacht --help: $(cat "$err")"
    grep -q "^usage: tagwacht" "$out" || fail "tagwacht --help printed: $(cat "$out")"
    grep -q "<release version=\"$version\"" "$root/share/metainfo/de.tagwacht.Tagwacht.metainfo.xml" ||
        fail "the metainfo names another version than $version"
}

# The installed desktop entry, AppStream metadata, man pages and systemd units pass their tools.
check_desktop_files() {
    local root=$1 work=$2 page
    desktop-file-validate "$root/share/applications/tagwacht.desktop" >"$work/validate" 2>&1 ||
        fail "desktop-file-validate: $(cat "$work/validate")"
    appstreamcli validate --no-net "$root/share/metainfo/de.tagwacht.Tagwacht.metainfo.xml" >"$work/validate" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/validate")"
    for page in tagwacht tagwacht-cli; do
        zcat "$root/share/man/man1/$page.1.gz" | groff -ww -z -t -man >"$work/groff" 2>&1 ||
            fail "groff failed on $page.1"
        [ ! -s "$work/groff" ] || fail "groff warns on $page.1: $(cat "$work/groff")"
        MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1.gz" >"$work/man" 2>"$work/groff" ||
            fail "man -l $page.1: $(cat "$work/groff")"
        [ ! -s "$work/groff" ] || fail "man -l warns on $page.1: $(cat "$work/groff")"
        grep -q "^NAME" "$work/man" || fail "man -l rendered no page for $page.1"
    done
    if command -v systemd-analyze >/dev/null; then
        # A fresh runtime folder: no user manager needs to run. A line it ignores still counts.
        mkdir -p "$work/runtime"
        (cd "$root/lib/systemd/user" && XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user --man=no verify \
            tagwacht-remind.timer tagwacht-remind.service) >"$work/verify" 2>&1 ||
            fail "systemd-analyze verify: $(cat "$work/verify")"
        [ ! -s "$work/verify" ] || fail "systemd-analyze verify: $(cat "$work/verify")"
    fi
}
