#!/usr/bin/env bash
# scripts/install-deps --list: the run part holds nothing of the test toolchain, and the test
# part holds all of the run part and the toolchain on top.
#   install_deps_lists.sh SOURCE_DIR
set -euo pipefail
deps="$1/scripts/install-deps"
fail() { echo "FAIL: $*" >&2; exit 1; }
run=$("$deps" --list run)
test=$("$deps" --list test)
[ "$("$deps" --list)" = "$test" ] || fail "--list alone is not the test part"
for p in postgresql radicale dovecot-imapd dovecot-submissiond lintian xvfb nodejs npm clang-format-14; do
  ! grep -qx "$p" <<<"$run" || fail "the run part installs $p"
done
for p in postgresql radicale dovecot-imapd lintian xvfb; do
  grep -qx "$p" <<<"$test" || fail "the test part lacks $p"
done
for p in cmake qt6-base-dev; do
  grep -qx "$p" <<<"$run" || fail "the run part lacks $p"
done
while read -r p; do
  grep -qx "$p" <<<"$test" || fail "the test part lacks $p of the run part"
done <<<"$run"
if "$deps" --list bogus >/dev/null 2>&1; then fail "--list took an unknown part"; fi
echo "run: $(wc -l <<<"$run") packages, test: $(wc -l <<<"$test")"
