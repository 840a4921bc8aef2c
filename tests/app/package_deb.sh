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

# Every program a package installs carries a Debian package's hardening: relocations read-only
# (GNU_RELRO) and bound at start (BIND_NOW), position-independent, a stack protector
# (__stack_chk_fail, every program has functions with arrays) and fortified libc calls; and
# devscripts' hardening-check and lintian, where they are installed, note none of it missing.
# Prints what the program lacks, nothing when it lacks nothing.
hardening_gap() {
  local file=$1 dynamic
  readelf -lW "$file" | grep -q 'GNU_RELRO' || { echo "no read-only relocations (GNU_RELRO)"; return; }
  dynamic=$(readelf -dW "$file")
  grep -q 'BIND_NOW' <<<"$dynamic" || { echo "does not bind at start (BIND_NOW)"; return; }
  readelf -hW "$file" | grep -q 'Type:.*DYN' || { echo "is not position-independent"; return; }
  readelf --dyn-syms -W "$file" >"$work/symbols"
  grep -q ' __stack_chk_fail' "$work/symbols" || { echo "has no stack protector"; return; }
  grep -Eq ' __[a-z0-9_]+_chk(@|$)' "$work/symbols" || { echo "calls no fortified functions"; return; }
  if command -v hardening-check >/dev/null; then
    # Debian 12's own start files carry no CET note, so no program linked there shows control
    # flow protection, Debian's own ls included; and branch protection is AArch64's alone. Every
    # other check stays.
    local options=() usage
    usage=$(hardening-check --help 2>&1 || true)
    if grep -q -- '--nocfprotection' <<<"$usage"; then options+=(--nocfprotection); fi
    if [ "$(uname -m)" != aarch64 ] && grep -q -- '--nobranchprotection' <<<"$usage"; then
      options+=(--nobranchprotection)
    fi
    hardening-check "${options[@]}" "$file" >"$work/hardening-check.log" 2>&1 ||
      { echo "hardening-check: $(grep ': no' "$work/hardening-check.log" | tr -s ' \n' ' ')"; return; }
  fi
}

check_hardening() {
  local package file gap checked=0
  for package in "$@"; do
    rm -rf "$work/hardened" && dpkg-deb -x "$package" "$work/hardened"
    while IFS= read -r -d '' file; do
      readelf -h "$file" >/dev/null 2>&1 || continue
      checked=$((checked + 1))
      gap=$(hardening_gap "$file")
      [ -z "$gap" ] || fail "$file $gap"
    done < <(find "$work/hardened" -type f -perm -u+x -print0)
  done
  [ "$checked" -gt 0 ] || fail "no program found to check"
  if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit --display-info --tags \
      hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro \
      "$@" >"$work/lintian-hardening.log" 2>&1 || true
    ! grep -q 'hardening-' "$work/lintian-hardening.log" ||
      { cat "$work/lintian-hardening.log"; fail "lintian notes missing hardening"; }
  fi
  echo "hardening: $checked programs checked"
}

# The checks still catch what they are for: the same small program passes them built as Debian
# builds, and fails them without the stack protector or bound lazily.
check_hardening_catches() {
  local cc flags gap
  cc=$(command -v cc || command -v gcc) || { echo "no C compiler: hardening probes skipped"; return; }
  cat >"$work/probe.c" <<'PROBE'
#include <stdio.h>
#include <string.h>
int main(int argc, char **argv)
{
    char line[64];
    strcpy(line, argc > 1 ? argv[1] : "probe");
    puts(line);
    return 0;
}
PROBE
  flags=(-O2 -D_FORTIFY_SOURCE=2 -fPIE -pie -Wl,-z,relro)
  "$cc" "${flags[@]}" -fstack-protector-strong -Wl,-z,now "$work/probe.c" -o "$work/probe-hardened"
  "$cc" "${flags[@]}" -fno-stack-protector -Wl,-z,now "$work/probe.c" -o "$work/probe-unprotected"
  "$cc" "${flags[@]}" -fstack-protector-strong -Wl,-z,lazy "$work/probe.c" -o "$work/probe-lazy"
  gap=$(hardening_gap "$work/probe-hardened")
  [ -z "$gap" ] || fail "a program built as Debian builds fails the hardening checks: $gap"
  gap=$(hardening_gap "$work/probe-unprotected")
  [[ $gap == *"stack protector"* ]] || fail "a program without the stack protector passes: '$gap'"
  gap=$(hardening_gap "$work/probe-lazy")
  [[ $gap == *BIND_NOW* ]] || fail "a program bound lazily passes: '$gap'"
  echo "hardening checks refuse programs without the stack protector or BIND_NOW"
}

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
case "$(dpkg-deb -f "$deb" Recommends)" in *qt6-wayland*) ;; *) fail "wexo does not recommend qt6-wayland";; esac
if [ -n "$web_deb" ]; then
  # Listed to a file first: grep -q leaving early would end dpkg-deb with SIGPIPE mid-list.
  dpkg-deb -c "$web_deb" | awk '{print $NF}' >"$work/web-contents"
  # A helper of the program, not a command: in libexec, where the program looks for it.
  grep -qxF './usr/libexec/wexo/wexo-web-view' "$work/web-contents" ||
    fail "wexo-web-view lacks its program in /usr/libexec/wexo"
  ! grep -q '^\./usr/bin/' "$work/web-contents" || fail "wexo-web-view puts a program on the path"
  case "$(dpkg-deb -f "$deb" Depends)" in *qt6-webengine*|*libqt6webengine*) fail "wexo depends on the web engine";; esac
fi
case "$(dpkg-deb -f "$deb" Maintainer)" in *localhost*) fail "the maintainer's address is on localhost";; esac
dpkg-deb -f "$deb" Description | grep -q ';' && fail "a stray ';' in the description"
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit --fail-on error,warning "$deb" $web_deb >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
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

check_hardening_catches
check_hardening "$deb" $web_deb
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
# The manual page says more than --help: the environment, the files and the exit codes.
man_page=$(gzip -dc "$work/root/usr/share/man/man1/wexo.1.gz")
for section in ENVIRONMENT FILES 'EXIT STATUS'; do
  grep -q "^\.SH \"\?$section" <<<"$man_page" || fail "man wexo has no $section section"
done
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
