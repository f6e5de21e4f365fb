#!/usr/bin/env bash
# What 32-bit Windows programs under Wine need of a Debian 12 machine, beyond
# packages: the i386 architecture, and where the kernel runs no 32-bit
# programs itself, qemu-user from backports registered for i386 ELF files.
# Sourced by scripts/install-deps.sh, which runs its functions as root.
#
#   KOB_I386_VIA_QEMU=1  register qemu even where the kernel runs 32-bit code
#                        (to exercise that path on an ordinary machine)

source "$(dirname "${BASH_SOURCE[0]}")/debian-entry.sh"

readonly qemuEntry=/proc/sys/fs/binfmt_misc/qemu-i386
readonly qemuBinary=/usr/bin/qemu-i386-static
# bookworm's own qemu (7.2) cannot start 32-bit Wine; 10.0 from backports can.
readonly qemuLeast=1:10

# A static i386 program of 93 bytes that exits with status 0: an ELF header,
# one loadable segment, then mov eax,1; xor ebx,ebx; int 0x80.
writeI386Probe() {
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000'  >"$1"  # identification
    printf '\002\000\003\000\001\000\000\000\124\200\004\010'        >>"$1"  # executable, i386, entry
    printf '\064\000\000\000\000\000\000\000\000\000\000\000'        >>"$1"  # program headers at 52
    printf '\064\000\040\000\001\000\000\000\000\000\000\000'        >>"$1"  # sizes, one program header
    printf '\001\000\000\000\000\000\000\000\000\200\004\010'        >>"$1"  # load from offset 0 at 0x08048000
    printf '\000\200\004\010\135\000\000\000\135\000\000\000'        >>"$1"  # 93 bytes in file and memory
    printf '\005\000\000\000\000\020\000\000'                        >>"$1"  # read and execute, page aligned
    printf '\270\001\000\000\000\061\333\315\200'                    >>"$1"  # exit(0)
    chmod +x "$1"
}

# Whether the kernel itself runs 32-bit programs: the probe, with a qemu
# entry (ours) switched off meanwhile.
kernelRunsI386() {
    local probe status=0 entryWasOn=0
    probe=$(mktemp)
    writeI386Probe "$probe"
    if [ -e "$qemuEntry" ] && grep -qx enabled "$qemuEntry"; then
        entryWasOn=1
        echo 0 >"$qemuEntry"
    fi
    "$probe" >/dev/null 2>&1 || status=$?
    [ "$entryWasOn" -eq 0 ] || echo 1 >"$qemuEntry"
    rm -f "$probe"
    return "$status"
}

needsQemu() {
    [ "${KOB_I386_VIA_QEMU:-0}" = 1 ] || ! kernelRunsI386
}

qemuIsRecentEnough() {
    local version
    version=$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null) || return 1
    dpkg --compare-versions "$version" ge "$qemuLeast"
}

ensureI386Architecture() {
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
}

# The backports suite, as an entry built from the machine's own Debian
# source entry (its address and key, the suite changed).
ensureBackportsEntry() {
    local suite entry
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")-backports
    if grep -rqs -- "$suite" /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
    entry=$(derivedDebianEntry deb "$suite") || return 1
    echo "$entry" >/etc/apt/sources.list.d/kob-backports.sources
}

# Registers qemu for i386 ELF files with the F flag (the kernel opens the
# interpreter now, so it works in any root). An entry made before an
# upgrade still runs the old, deleted binary: it is always made anew.
registerQemuI386() {
    [ -x "$qemuBinary" ] || return 1
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || return 1
    fi
    [ ! -e "$qemuEntry" ] || echo -1 >"$qemuEntry"
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemuBinary"':F' \
        >/proc/sys/fs/binfmt_misc/register
}
