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

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/bin/wexo ./usr/bin/wexo-server ./usr/share/applications/wexo.desktop \
  ./usr/share/icons/hicolor/256x256/apps/wexo.png ./usr/share/doc/wexo/fonts/inter-LICENSE.txt \
  ./usr/share/doc/wexo/fonts/jetbrains-mono-LICENSE.txt; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libqt6widgets6*) ;; *) fail "no dependency on the Qt widgets library";; esac
if printf '%s\n' "$depends" | tr ',' '\n' | grep -q -- '-dev\b'; then
  fail "a development package among the dependencies"
fi

dpkg-deb -x "$deb" "$work/root"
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
echo "package $(basename "$deb") holds and starts both programs"
