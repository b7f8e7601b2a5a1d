#!/usr/bin/env bash
# Checks a Debian package of TARN as its user meets it:
#   tools/check-deb.sh PACKAGE.deb [--chroot]
# The package must hold tarn, dosrun, the library under share/tarn, both man
# pages and the docs. Unpacked into a scratch prefix (dpkg -x), its tarn
# compiles hello.pas from another directory, found through PATH, and the
# whole tutorial runs with it. With --chroot the package is also installed
# by apt into a fresh minimal Debian (debootstrap, as root), which brings
# in its dependencies, and compiles and runs hello.pas there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
chroot=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/check-deb.XXXXXX")
cleanup() {
  for m in proc dev; do umount "$work/root/$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

listing=$work/listing
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$listing"
for f in /usr/bin/tarn /usr/bin/dosrun /usr/share/tarn/_system.pas /usr/share/tarn/_checks.pas \
         /usr/share/tarn/crt.pas /usr/share/man/man1/tarn.1.gz /usr/share/man/man1/dosrun.1.gz \
         /usr/share/doc/tarn/tutorial.md /usr/share/doc/tarn/language.md /usr/share/doc/tarn/examples/hello.pas; do
  grep -qx "$f" "$listing" || fail "the package lacks $f"
done
[ "$(dpkg-deb -f "$deb" Package)" = tarn ] || fail "the package is not named tarn"
echo "check-deb: $(basename "$deb") holds tarn, dosrun, the library, the man pages and the docs"

# A scratch prefix, and a source in a directory of its own.
dpkg -x "$deb" "$work/prefix"
mkdir "$work/elsewhere"
cp "$here/examples/hello.pas" "$work/elsewhere/"
(cd "$work/elsewhere" && PATH="$work/prefix/usr/bin:$PATH" tarn hello.pas &&
 PATH="$work/prefix/usr/bin:$PATH" dosrun hello.exe) > "$work/hello.txt"
cat "$work/hello.txt"
grep -q '^Write hello.exe: ' "$work/hello.txt" || fail "tarn from the package did not compile hello.pas"
grep -q 'Hello' "$work/hello.txt" || fail "dosrun from the package did not run hello.exe"
man -l "$work/prefix/usr/share/man/man1/tarn.1.gz" 2>/dev/null | grep -q 'tarn - compile' ||
  fail "man page tarn.1 does not read"
bash "$here/tests/tutorial/run_tutorial.sh" "$work/prefix/usr/share/doc/tarn/tutorial.md" "$work/prefix/usr/bin"

[ "$chroot" = --chroot ] || exit 0
# The machine's own Debian mirror and release.
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
         awk '/^deb / { print $2; exit }' /etc/apt/sources.list)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
command -v debootstrap >/dev/null || fail "--chroot needs debootstrap (tools/setup-release.sh installs it)"
debootstrap --variant=minbase "$suite" "$work/root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
mount -t proc proc "$work/root/proc"
cp "$deb" "$work/root/tmp/"
mkdir -p "$work/root/home/user/src"
cp "$here/examples/hello.pas" "$work/root/home/user/src/"
chroot "$work/root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  > "$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; fail "apt could not install the package"; }
chroot "$work/root" sh -c 'cd /home/user/src && tarn hello.pas && dosrun hello.exe' > "$work/chroot.txt"
cat "$work/chroot.txt"
grep -q '^Write hello.exe: ' "$work/chroot.txt" && grep -q Hello "$work/chroot.txt" ||
  fail "the installed package did not compile and run hello.pas"
echo "check-deb: installed by apt into a fresh Debian, tarn compiles hello.pas from /home/user/src"
