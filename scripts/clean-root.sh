#!/usr/bin/env bash
# Checks a commit the way a new user's machine would see it: in a minimal Debian 12 root
# made anew for this run, from a clean clone of the commit, with a read-only copy of
# ../shared beside it, it runs the given commands (by default the README's two: the demo,
# then the whole test suite) as root.
#   bash scripts/clean-root.sh                                run demo.sh, then test.sh
#   bash scripts/clean-root.sh 'bash scripts/demo.sh' ...     run these commands instead
# Needs: root, Debian's package archive (the mirror of this machine's own apt sources) and
# about 15 GB of disk. It installs debootstrap when missing.
#
# What is kept between runs, under BRAK_CLEAN_ROOT_CACHE (default
# /var/cache/brakmoor-clean-root): the base root (debootstrap's minbase with git and
# ca-certificates) as a tarball, and the .deb files apt downloaded. Never any installed
# state: every run unpacks the base anew, so whatever the project's own scripts do not
# install is missing, as on a new machine.
#
# The commit checked is HEAD of this repository (BRAK_CLEAN_ROOT_COMMIT names another);
# uncommitted changes are not part of it. The commands run in their own mount and process
# namespaces: when they end, every process they started (Xvfb, wineserver, Ardour, ...)
# ends with them, and every mount of the run goes away. The exit status is the commands'.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
shared="$(cd "$repo/.." && pwd)/shared"
cache="${BRAK_CLEAN_ROOT_CACHE:-/var/cache/brakmoor-clean-root}"
commit="${BRAK_CLEAN_ROOT_COMMIT:-HEAD}"
suite=bookworm
arch="$(dpkg --print-architecture)"
# Bump when what goes into the base root changes, so an old tarball is not reused.
base_recipe=1
base="$cache/$suite-minbase-$arch-r$base_recipe.tar.gz"

if [ "$#" -eq 0 ]; then
  set -- "bash scripts/demo.sh" "bash scripts/test.sh"
fi

say() { echo "clean-root: $*"; }
die() { echo "clean-root: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || die "needs root (it makes a chroot and mounts into it)"
[ -d "$shared" ] || die "no shared folder beside the repository ($shared)"
git -C "$repo" rev-parse --verify -q "$commit^{commit}" >/dev/null ||
  die "no commit '$commit' in $repo"
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  say "note: uncommitted changes in $repo are not part of this check"
fi

started=$(date +%s)
export DEBIAN_FRONTEND=noninteractive

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  { apt-get update -qq && apt-get install -y -qq --no-install-recommends debootstrap; } \
    >/dev/null || die "cannot install debootstrap from this machine's apt sources"
fi

# This machine's Debian sources, as "URI SUITE" lines: the root uses the same mirrors
# (the release, its updates and its security archive), so no host is written down here.
debian_sources() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security"' | sort -u
}
sources="$(debian_sources)"
if [ -z "$sources" ]; then
  apt-get update -qq >/dev/null 2>&1 || true
  sources="$(debian_sources)"
fi
mirror="$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")"
[ -n "$mirror" ] || die "no Debian $suite mirror in this machine's apt sources"

mkdir -p "$cache/archives/partial"

if [ ! -f "$base" ]; then
  say "making the base root (debootstrap --variant=minbase $suite from $mirror)"
  work="$(mktemp -d "$cache/base.XXXXXX")"
  if ! debootstrap --variant=minbase --arch="$arch" --include=git,ca-certificates \
      "$suite" "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    cp "$work/debootstrap.log" "$cache/debootstrap-failed.log" 2>/dev/null || true
    rm -rf --one-file-system "$work"
    die "cannot make a Debian $suite root from $mirror (debootstrap failed; log: $cache/debootstrap-failed.log)"
  fi
  tar -C "$work/root" --numeric-owner -czf "$work/base.tar.gz" .
  mv "$work/base.tar.gz" "$base"
  rm -rf --one-file-system "$work"
fi

root="$(mktemp -d /var/tmp/brakmoor-root.XXXXXX)"
namespace=""

# Whatever happens: end every process still running in the root, undo any mount left
# under it (the namespaces normally take them along), then remove it. Mounts are undone
# before anything is deleted, so no bound folder of this machine is ever emptied.
cleanup() {
  local status=$? p
  set +e
  if [ -n "${namespace:-}" ]; then
    kill -KILL "$namespace" 2>/dev/null
    wait "$namespace" 2>/dev/null
  fi
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/root" 2>/dev/null)" in
      "$root"|"$root"/*) kill -9 "${p#/proc/}" 2>/dev/null || true ;;
    esac
  done
  findmnt -rn -o TARGET | grep -F "$root" | sort -r | while read -r m; do
    umount -l "$m" 2>/dev/null || true
  done
  if findmnt -rn -o TARGET | grep -qF "$root"; then
    echo "clean-root: mounts remain under $root; not removing it" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tar -C "$root" --numeric-owner -xzf "$base"

# apt in the root: this machine's mirrors and network settings (its proxy and its view of
# the archive's dates), no services started by packages (there is no init in a chroot).
: >"$root/etc/apt/sources.list"
while read -r uri release; do
  echo "deb $uri $release main" >>"$root/etc/apt/sources.list"
done <<<"$sources"
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy \
           Acquire::https::Proxy Acquire::Retries; do
  value="$(apt-config dump --no-empty --format '%f %v%n' 2>/dev/null |
           awk -v k="$key" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }')"
  [ -n "$value" ] && echo "$key \"$value\";" >>"$root/etc/apt/apt.conf.d/00machine"
done
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp /etc/hosts "$root/etc/hosts" 2>/dev/null || true

# The checkout as CI lays it: a clean clone of the commit, ../shared beside it.
mkdir -p "$root/work"
git clone -q --no-local --no-checkout "$repo" "$root/work/main"
git -C "$root/work/main" checkout -q --detach "$(git -C "$repo" rev-parse "$commit")"
git -C "$root/work/main" remote remove origin
cp -a "$shared/." "$root/work/shared"
chmod -R a-w "$root/work/shared"

# The commands, one line each, stopping at the first that fails.
{
  echo "set -e"
  echo "cd /work/main"
  for command in "$@"; do
    printf 'echo %q\n' "clean-root: running: $command"
    echo "SECONDS=0"
    printf '%s\n' "$command"
    printf 'echo %q" ($SECONDS s)"\n' "clean-root: done: $command"
  done
} >"$root/clean-root-commands.sh"

say "root ready in $(( $(date +%s) - started )) s ($root, commit $(git -C "$repo" rev-parse --short "$commit"))"

# Inside fresh mount and PID namespaces: the mounts live only as long as the run, and
# when the commands end the kernel ends every process left in the namespace.
inner='
set -euo pipefail
root=$1; archives=$2
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount --bind "$archives" "$root/var/cache/apt/archives"
mount --bind "$root/work/shared" "$root/work/shared"
mount -o remount,bind,ro "$root/work/shared"
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  ${CI+CI="$CI"} ${http_proxy+http_proxy="$http_proxy"} ${https_proxy+https_proxy="$https_proxy"} \
  ${no_proxy+no_proxy="$no_proxy"} \
  /bin/bash /clean-root-commands.sh
'
ran=$(date +%s)
status=0
# In the background, so that a signal to this script is acted on at once: the clean-up
# kills unshare (which ignores SIGTERM while it waits), and with it the namespace's first
# process, and so every process in the namespace.
unshare --mount --propagation private --pid --fork --kill-child \
  bash -c "$inner" clean-root "$root" "$cache/archives" &
namespace=$!
wait "$namespace" || status=$?
namespace=""
say "commands ended with status $status after $(( $(date +%s) - ran )) s (whole run $(( $(date +%s) - started )) s)"
exit "$status"
