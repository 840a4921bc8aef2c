#!/usr/bin/env bash
# Packs the built programs as scripts/package does, checks what the package holds and what it
# depends on, and starts both programs from an unpacked copy. Skipped (77) without dpkg-deb.
#   package_deb.sh BUILD_DIR
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null && command -v cpack >/dev/null || { echo "no dpkg-deb: skipped"; exit 77; }

work=$(mktemp -d)
server_pid=
app_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/wexo_*.deb) || fail "no package written"
web_deb=$(ls "$work"/out/wexo-web-view_*.deb 2>/dev/null || true)

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/bin/wexo ./usr/bin/wexo-server ./usr/share/applications/wexo.desktop \
  ./usr/share/icons/hicolor/256x256/apps/wexo.png ./usr/share/icons/hicolor/16x16/apps/wexo.png \
  ./usr/share/icons/hicolor/scalable/apps/wexo.svg ./usr/share/metainfo/invalid.wexo.Wexo.metainfo.xml \
  ./usr/share/man/man1/wexo.1.gz ./usr/share/man/man1/wexo-server.1.gz \
  ./usr/share/doc/wexo/copyright ./usr/share/doc/wexo/changelog.gz \
  ./usr/share/doc/wexo/fonts/inter-LICENSE.txt ./usr/share/doc/wexo/fonts/jetbrains-mono-LICENSE.txt; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
# The web view's browser and its engine are a package of their own, which wexo only recommends.
! grep -q 'wexo-web-view$' "$work/contents" || fail "the web view's browser is in the main package"
case "$(dpkg-deb -f "$deb" Recommends)" in *wexo-web-view*) ;; *) fail "wexo does not recommend wexo-web-view";; esac
if [ -n "$web_deb" ]; then
  # Listed to a file first: grep -q leaving early would end dpkg-deb with SIGPIPE mid-list.
  dpkg-deb -c "$web_deb" | awk '{print $NF}' >"$work/web-contents"
  grep -qxF './usr/bin/wexo-web-view' "$work/web-contents" || fail "wexo-web-view lacks its program"
  case "$(dpkg-deb -f "$deb" Depends)" in *qt6-webengine*|*libqt6webengine*) fail "wexo depends on the web engine";; esac
fi
case "$(dpkg-deb -f "$deb" Maintainer)" in *localhost*) fail "the maintainer's address is on localhost";; esac
dpkg-deb -f "$deb" Description | grep -q ';' && fail "a stray ';' in the description"
if command -v lintian >/dev/null; then
  # Errors only: the warnings name choices of the project (a program without a man page of
  # its own for the web view's helper, no upstream signature) rather than faults.
  lintian --no-tag-display-limit --fail-on error "$deb" $web_deb >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian found errors"; }
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libqt6widgets6*) ;; *) fail "no dependency on the Qt widgets library";; esac
# The libraries the programs open on their first use rather than link.
for package in libical3 libgmime-3.0-0 libxml2 libcurl4 libssl3; do
  case "$depends" in *"$package"*) ;; *) fail "no dependency on $package, which the programs load";; esac
done
# wexo-server's network front; the desktop program's embedded backend does without it.
case "$depends" in *libmicrohttpd12*) ;; *) fail "no dependency on libmicrohttpd12, which wexo-server links";; esac
if printf '%s\n' "$depends" | tr ',' '\n' | grep -q -- '-dev\b'; then
  fail "a development package among the dependencies"
fi

dpkg-deb -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/wexo.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/invalid.wexo.Wexo.metainfo.xml" ||
    fail "AppStream metainfo"
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/wexo" --version | grep -q '^wexo ' ||
  fail "the installed wexo does not answer --version without a display"
grep -qx 'MimeType=x-scheme-handler/wexo;' "$work/root/usr/share/applications/wexo.desktop" ||
  fail "the desktop entry does not take wexo:// links"
grep -qx 'Exec=wexo --open-url %u' "$work/root/usr/share/applications/wexo.desktop" ||
  fail "the desktop entry does not start the installed program"
for program in wexo wexo-server; do
  missing=$(ldd "$work/root/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program misses libraries: $missing"
done

# The server prints its address once it listens.
mkfifo "$work/server.out"
"$work/root/usr/bin/wexo-server" --port 0 --data "$work/server-data" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
read -r -t 60 line <"$work/server.out" || fail "wexo-server printed nothing: $(cat "$work/server.err")"
case "$line" in *'"url":"http://127.0.0.1:'*) ;; *) fail "wexo-server said: $line";; esac

# The program shows its first screen on its embedded backend and ends on SIGTERM with code 0.
mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
  env -u WEXO_BACKEND_URL -u WEXO_ANON_KEY "$work/root/usr/bin/wexo" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 600); do
  grep -q 'Showing /auth' "$work/app.log" && break
  kill -0 "$app_pid" 2>/dev/null || fail "wexo ended at start: $(cat "$work/app.log")"
  sleep 0.1
done
grep -q 'Showing /auth' "$work/app.log" || fail "wexo showed no window: $(cat "$work/app.log")"
kill -TERM "$app_pid"
code=0
wait "$app_pid" || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "wexo ended with $code on SIGTERM"

# The server, too, ends on SIGTERM with code 0, as a service manager expects.
kill -TERM "$server_pid"
code=0
wait "$server_pid" || code=$?
server_pid=
[ "$code" -eq 0 ] || fail "wexo-server ended with $code on SIGTERM"
echo "package $(basename "$deb") holds and starts both programs"
