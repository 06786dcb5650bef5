#!/usr/bin/env bash
# Makes the Debian package from a build tree, unpacks it into a scratch root
# and runs the unpacked quorvel-check from there: the package must hold what
# an installed program needs, and the program must find its data.
# Usage: tests/package_test.sh BUILD_DIR VERSION PAGE
set -euo pipefail

build=$(realpath "$1")
version=$2
page=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$scratch/out/quorvel_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $deb; cpack made: $(ls "$scratch/out")"

# Depends comes from dpkg-shlibdeps: the C library is always among it.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: '$depends'"
[[ $depends != *libcurl* ]] || fail "libcurl must not be a Depends: '$depends'"
[[ $(dpkg-deb -f "$deb" Recommends) == *libcurl4* ]] || fail "libcurl4 is not recommended"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
expected=(
  /usr/bin/quorvel-check
  /usr/share/man/man1/quorvel-check.1.gz
  /usr/share/quorvel/Data/
  /usr/share/quorvel/Templates/base/
  /usr/share/bash-completion/completions/quorvel-check
  /usr/share/zsh/vendor-completions/_quorvel-check
  /usr/share/fish/vendor_completions.d/quorvel-check.fish
)
if grep -qx /usr/bin/quorvel "$scratch/contents"; then
  expected+=(
    /usr/share/man/man1/quorvel.1.gz
    /usr/share/applications/quorvel.desktop
    /usr/share/icons/hicolor/scalable/apps/quorvel.svg
    /usr/share/metainfo/org.quorvel.quorvel.metainfo.xml
  )
fi
for path in "${expected[@]}"; do
  grep -qxF "$path" "$scratch/contents" || fail "the package lacks $path"
done

root=$scratch/root
dpkg -x "$deb" "$root"
# Nothing of the build tree or the user's settings may help the unpacked copy.
run() {
  env -u QUORVEL_HOME HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" TMPDIR="$scratch" "$root/usr/bin/quorvel-check" "$@"
}
mkdir -p "$scratch/home" "$scratch/log"

[[ $(run --version) == "quorvel-check $version" ]] || fail "--version says '$(run --version)'"
# Read whole, not piped into grep -q: grep would stop at the first line and a
# usage text longer than one write would end the program with SIGPIPE.
run --help >"$scratch/help.txt" || fail "--help exited with $?"
grep -q '^Usage: quorvel-check' "$scratch/help.txt" || fail "--help shows no usage"

# A real run: the HTML log is built from the packaged report template.
status=0
run --no-settings --html-log --log-folder "$scratch/log" "$page" >"$scratch/run.out" 2>&1 || status=$?
if ((status > 1)); then
  cat "$scratch/run.out" >&2
  fail "a run from the unpacked package exited with $status"
fi
[[ -s $scratch/log/log.html ]] || fail "the run wrote no HTML log"
echo "package_test: $(basename "$deb") installs and runs"
