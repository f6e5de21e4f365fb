#!/usr/bin/env bash
# An apt entry derived from the machine's own Debian entry (its address and
# key), for a suite or a type the machine does not list. Sourced by the
# scripts that need one; the caller writes the result as root.
#
#   derivedDebianEntry TYPES SUITE   prints a deb822 entry (Types: TYPES,
#                                    Suites: SUITE, Components: main), or
#                                    fails when no Debian entry is found

derivedDebianEntry() {
    local types=$1 suite=$2 codename uri signedBy
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    if [ -r /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
        signedBy=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "${uri:-}" ] && [ -r /etc/apt/sources.list ]; then
        uri=$(awk -v c="$codename" '$1 == "deb" && $0 ~ " " c " " {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' \
            /etc/apt/sources.list)
    fi
    [ -n "${uri:-}" ] || return 1
    echo "Types: $types"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: main"
    [ -z "${signedBy:-}" ] || echo "Signed-By: $signedBy"
}
