# SPDX-License-Identifier: MIT
# Sourced by scripts/test-fresh-debian and scripts/test-deb-install: a minimal Debian 12 root made with
# debootstrap from this machine's Debian sources, and its removal when the script exits.
#
#   debian_root_prepare   checks for root, installs debootstrap if need be and finds the sources; call it
#                         before any long work, so that a run that cannot make the root fails at once
#   debian_root_make      makes the root in $chroot_dir with proc, sys, dev, dev/pts and dev/shm mounted,
#                         and sets the EXIT trap that removes it (kept when $keep is 1)
#   in_root COMMAND       runs a bash command line inside the root, with a login shell's environment
#
# Environment: DIGITSTRIP_FRESH_PARENT, the folder the root is made in (default /var/tmp).

keep=${keep:-0}

debian_root_prepare() {
    [ "$(id -u)" -eq 0 ] ||
        { echo "scripts/$(basename "$0") needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
    if ! command -v debootstrap >/dev/null; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
    fi
    # The same Debian 12 sources this machine uses: the suite itself, its updates and its security updates.
    sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' | sort -u |
              awk '$2 ~ /^bookworm(-updates|-security)?$/')
    mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
    [ -n "$mirror" ] || { echo "This machine has no Debian 12 (bookworm) source to install from" >&2; exit 1; }
}

debian_root_cleanup() {
    # Programs still running inside the root (an interrupted apt-get, say) end first, then everything
    # mounted inside it, debootstrap's own mounts included, deepest first, so that an interrupted run
    # leaves nothing running or mounted and the removal below stays inside the root.
    local p m
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$chroot_dir" ] && kill -KILL "${p#/proc/}" 2>/dev/null
    done
    sleep 1
    for m in $(awk -v root="$chroot_dir/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r); do
        umount -l "$m" 2>/dev/null || true
    done
    if [ "$keep" -eq 1 ]; then
        echo "The root stays at $chroot_dir"
    else
        rm -rf --one-file-system "$chroot_dir" "$chroot_dir.debootstrap.log"
    fi
}

debian_root_make() {
    chroot_dir=$(mktemp -d "${DIGITSTRIP_FRESH_PARENT:-/var/tmp}/digitstrip-fresh.XXXXXX")
    # mktemp makes the folder 0700, and it becomes the root's "/": as it is, no user but root could
    # pass through it to any file (the tests' unprivileged writers, apt's _apt user).
    chmod 0755 "$chroot_dir"
    trap debian_root_cleanup EXIT

    echo "=== minimal Debian 12 in $chroot_dir"
    debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$chroot_dir.debootstrap.log" 2>&1 ||
        { tail -n 30 "$chroot_dir.debootstrap.log" >&2; exit 1; }
    rm -f "$chroot_dir.debootstrap.log"
    : >"$chroot_dir/etc/apt/sources.list"
    local uri release m
    while read -r uri release; do
        echo "deb $uri $release main" >>"$chroot_dir/etc/apt/sources.list"
    done <<<"$sources"
    cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

    for m in proc sys dev dev/pts; do
        mkdir -p "$chroot_dir/$m"
        case $m in
            proc) mount -t proc proc "$chroot_dir/proc" ;;
            sys) mount -t sysfs sys "$chroot_dir/sys" ;;
            dev) mount --bind /dev "$chroot_dir/dev" ;;
            dev/pts) mount --bind /dev/pts "$chroot_dir/dev/pts" ;;
        esac
    done
    mount -t tmpfs tmpfs "$chroot_dir/dev/shm"
}

# A login shell's environment and nothing of this one.
in_root() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}
