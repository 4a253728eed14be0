#!/usr/bin/env bash
# Proves the README's test command on a brand-new machine: makes a minimal
# Debian 12 (debootstrap --variant=minbase bookworm), copies a clean clone of
# the repository and ../shared into it, and runs `bash .ci/run` inside it with
# chroot, as root, with CI=true. Nothing is cached between runs: every run
# starts from an empty directory and a fresh download, so a pass means the
# two README commands work on a system that never saw the project.
#
#   sudo bash scripts/fresh-debian-check.sh [options]
#
#   --source DIR     the repository to clone (default: this one)
#   --branch NAME    the branch to clone (default: main)
#   --shared DIR     the shared/ folder to put beside the clone (default: the
#                    one beside the source, or beside its main worktree)
#   --mirror URL     the Debian mirror (default: debootstrap's own)
#   --work DIR       where the new system is made (default: a new directory
#                    under /var/tmp); it is removed afterwards
#   --keep           keep the new system afterwards, for looking at
#   --jobs N         build and test jobs inside (default: 6, PM_JOBS)
#
# Exit status: that of `bash .ci/run` inside, or 2 when the system could not
# be made. debootstrap, when missing, is installed first (install-packages.sh
# --fresh-check). Mounts are undone on every way out (an error, Ctrl+C, a kill).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
source_repo=$here
branch=main
mirror=
shared=
work=
keep=0
jobs=${PM_JOBS:-6}

while (($#)); do
  case "$1" in
    --source) source_repo=$2; shift 2 ;;
    --branch) branch=$2; shift 2 ;;
    --mirror) mirror=$2; shift 2 ;;
    --shared) shared=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    -h | --help) sed -n '2,22p' "$0"; exit 0 ;;
    *) echo "fresh-debian-check: unknown option $1" >&2; exit 2 ;;
  esac
done

if [[ $(id -u) -ne 0 ]]; then
  echo "fresh-debian-check: debootstrap, mount and chroot need root" >&2
  exit 2
fi
command -v debootstrap >/dev/null || bash "$(dirname "$0")/install-packages.sh" --fresh-check
for tool in debootstrap git chroot mount umount; do
  command -v "$tool" >/dev/null || { echo "fresh-debian-check: $tool is missing" >&2; exit 2; }
done
if [[ -z "$shared" ]]; then
  shared=$source_repo/../shared
  # A git worktree's shared/ lies beside the main worktree.
  [[ -d "$shared" ]] || shared=$(git -C "$source_repo" rev-parse --path-format=absolute --git-common-dir)/../../shared
fi
[[ -d "$shared" ]] || { echo "fresh-debian-check: no shared/ beside $source_repo (use --shared DIR)" >&2; exit 2; }
shared=$(cd "$shared" && pwd)

if [[ -z "$work" ]]; then
  work=$(mktemp -d /var/tmp/pixmason-fresh.XXXXXX)
else
  mkdir -p "$work"
  [[ -z "$(ls -A "$work")" ]] || { echo "fresh-debian-check: $work is not empty" >&2; exit 2; }
fi
root=$work/root
project=/srv/pixmason

mounted=()
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  # Innermost first; a busy mount is detached lazily rather than left behind.
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if ((keep)); then
    echo "fresh-debian-check: the system is kept in $root"
  else
    # Only once nothing is mounted below it any more.
    if ! grep -q " $root/" /proc/mounts; then rm -rf "$work"; fi
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mount_into() {  # mount_into TARGET mount-arguments...
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

start=$(date +%s)
echo "== debootstrap --variant=minbase bookworm $root"
# Without --mirror, debootstrap chooses the mirror itself.
mirror_argument=()
[[ -z "$mirror" ]] || mirror_argument=("$mirror")
if ! debootstrap --variant=minbase bookworm "$root" "${mirror_argument[@]}" >"$work/debootstrap.log" 2>&1; then
  tail -20 "$work/debootstrap.log" >&2
  echo "fresh-debian-check: debootstrap failed" >&2
  exit 2
fi

mount_into /proc -t proc proc
mount_into /sys -t sysfs sysfs
mount_into /dev --bind /dev
mount_into /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
mount_into /dev/shm -t tmpfs -o mode=1777 tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== a clean clone of $source_repo ($branch) and ../shared into $project"
mkdir -p "$root$project"
git clone --quiet --no-local --branch "$branch" "$source_repo" "$root$project/repo"
cp -r "$shared" "$root$project/shared"

echo "== bash .ci/run inside (CI=true, $jobs jobs)"
set +e
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb CI=true \
  PM_JOBS="$jobs" DEBIAN_FRONTEND=noninteractive bash -c "cd $project/repo && bash .ci/run"
status=$?
set -e
elapsed=$(($(date +%s) - start))
if ((status == 0)); then
  echo "fresh-debian-check: PASSED in ${elapsed} s"
else
  echo "fresh-debian-check: FAILED (status $status) after ${elapsed} s"
fi
exit "$status"
