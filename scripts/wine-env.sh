#!/usr/bin/env bash
# A throwaway Windows environment for end-to-end runs: a Wine prefix of its
# own and a user-mode PulseAudio with a null sink whose monitor can be
# recorded. Everything lives in one state folder, and every process of the
# environment runs in a process namespace of its own, whose first process
# (this script's `init`) ends them all when it ends. See docs/wine.md.
#
#   wine-env.sh available [32]          exit 0 when wine64 and pulseaudio are here (and with
#                                       32, Wine's 32-bit side, wine32), 77 if not
#   wine-env.sh start DIR               new prefix and sound server in DIR (removed first)
#   wine-env.sh run DIR PROGRAM [ARG...] runs a Windows program (from the current folder)
#   wine-env.sh record-start DIR FILE [CHANNELS]  records the null sink: raw s16le, 44100 Hz, mono (or 2)
#   wine-env.sh record-stop DIR         stops that recording
#   wine-env.sh leftovers DIR           lists processes of DIR still running; exit 1 if any
#   wine-env.sh stop DIR                ends the namespace, checks that it is gone, removes DIR
#
# Nothing is exported to the caller: each command gets its environment from
# DIR alone, so several folders can be used side by side.
set -euo pipefail

readonly skipCode=77
readonly sinkName=kobnull
# How long start waits for the environment (the fixture's own limit is 120 s).
readonly startSeconds=110

die() { echo "wine-env: $*" >&2; exit 1; }

# Debian installs the 64-bit loader outside PATH.
findTool() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
        if [ -x "/usr/lib/wine/$name" ]; then echo "/usr/lib/wine/$name"; return 0; fi
    done
    return 1
}

wine64Path() { findTool wine64; }
wineserverPath() { findTool wineserver64 wineserver; }

available() {
    local missing=()
    wine64Path >/dev/null || missing+=(wine64)
    # wine64 hands a 32-bit program to the 32-bit loader, from wine32.
    [ "${1:-}" != 32 ] || [ -x /usr/lib/wine/wine ] || missing+=(wine32)
    wineserverPath >/dev/null || missing+=(wineserver)
    command -v pulseaudio >/dev/null || missing+=(pulseaudio)
    command -v parec >/dev/null || missing+=(parec)
    command -v unshare >/dev/null && command -v nsenter >/dev/null || missing+=(util-linux)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "wine-env: not installed: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
        return "$skipCode"
    fi
}

# Root makes and enters the namespaces directly. Anyone else first makes a
# user namespace in which they keep their own user id (so Wine's and the
# sound server's files stay theirs) and gain the right to make the rest;
# entering it again keeps their ids (setgroups is denied in it).
namespaceOptions=()
enterOptions=()
if [ "$(id -u)" != 0 ]; then
    namespaceOptions=(--map-current-user)
    enterOptions=(--user --preserve-credentials)
fi

# The environment every command of DIR runs in. HOME and the runtime folders
# point inside DIR, so nothing of the user's own sound server or home is used.
setPaths() {
    [ -n "${1:-}" ] || die "no state folder given"
    dir=$(realpath -m "$1")
    prefix=$dir/prefix
    pulseDir=$dir/xdg/pulse
    envVars=(
        HOME="$dir/home"
        XDG_RUNTIME_DIR="$dir/xdg"
        PULSE_RUNTIME_PATH="$pulseDir"
        PULSE_STATE_PATH="$dir/pulse-state"
        PULSE_SERVER="unix:$pulseDir/native"
        WINEPREFIX="$prefix"
        WINESERVER="$(wineserverPath)"
        WINEDEBUG=-all
        WINEDLLOVERRIDES="mscoree,mshtml="
        DISPLAY=
        WAYLAND_DISPLAY=
    )
}

inEnv() { env "${envVars[@]}" "$@"; }

# Runs a command inside DIR's namespace (its processes and its /proc), in the
# current folder, with the environment's variables. Its exit status is the
# command's.
inside() {
    local init
    init=$(initPid) || die "$dir is not running: run start first"
    nsenter --target "$init" "${enterOptions[@]}" --pid --mount --wd="$PWD" -- env "${envVars[@]}" "$@"
}

isRunning() {
    local pid=$1 state
    [ -r "/proc/$pid/stat" ] || return 1
    state=$(sed -E 's/^[0-9]+ \(.*\) ([A-Za-z]).*/\1/' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$state" != Z ] && [ "$state" != X ]
}

# Waits up to 5 s for a process to end; false if it is still running.
awaitEnd() {
    local i
    for i in $(seq 50); do isRunning "$1" || return 0; sleep 0.1; done
    ! isRunning "$1"
}

# The namespace's first process as the rest of the machine numbers it: the
# child of the unshare that start left running.
initPid() {
    local holder pid
    [ -e "$dir/namespace.pid" ] || return 1
    holder=$(cat "$dir/namespace.pid")
    isRunning "$holder" || return 1
    pid=$(cat "/proc/$holder/task/$holder/children" 2>/dev/null) || return 1
    pid=${pid%% *}
    [ -n "$pid" ] && isRunning "$pid" && echo "$pid"
}

start() {
    setPaths "$1"
    available || exit $?
    [ -d "$dir" ] && stop "$dir"
    # A start that fails part way ends the namespace: nothing is left running
    # behind a failed test.
    trap 'status=$?; [ "$status" -eq 0 ] || stop "$dir" >/dev/null 2>&1; exit "$status"' EXIT
    mkdir -p "$dir/home" "$dir/pulse-state" "$pulseDir"
    chmod 700 "$dir/xdg" "$pulseDir"

    # The namespace: unshare forks its first process (init below) into a new
    # process namespace with a /proc of its own, and kills it should unshare
    # itself end. Its own session, and /dev/null or a log as its output: it
    # outlives this command, and CTest waits for every holder of a test's
    # output to close it. init says "ready" (or "failed") through a pipe.
    mkfifo "$dir/ready"
    local ready word=
    exec {ready}<>"$dir/ready"
    setsid unshare "${namespaceOptions[@]}" --pid --fork --kill-child --mount-proc -- bash "$(realpath "$0")" init "$dir" \
        </dev/null >"$dir/init.log" 2>&1 {ready}>&- &
    echo $! >"$dir/namespace.pid"
    read -r -t "$startSeconds" -u "$ready" word || true
    exec {ready}>&-
    if [ "$word" != ready ]; then
        tail -n 20 "$dir/init.log" >&2
        die "the environment did not start (see $dir/init.log)"
    fi
    trap - EXIT
    echo "wine-env: ready in $dir"
}

# The namespace's first process. It starts the environment, says so, and
# then stays: it adopts every process whose parent ended and reaps it, and
# when it ends (stop kills it) the kernel ends every process of the namespace.
init() {
    setPaths "$1"
    trap 'echo failed >"$dir/ready"' EXIT
    startInside
    trap - EXIT
    echo ready >"$dir/ready"
    while :; do
        sleep 3600 &
        wait $! || true
    done
}

startInside() {
    # Nothing started here keeps the caller's output open: each process gets
    # /dev/null or a log file.
    # The sound server: no default script, a null sink and the local socket.
    # Root is allowed in user mode with a warning; that is how CI runs.
    inEnv pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
        --log-target="file:$dir/pulseaudio.log" \
        -L "module-null-sink sink_name=$sinkName rate=44100 channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1" </dev/null >>"$dir/pulseaudio.log" 2>&1 \
        || die "pulseaudio did not start (see $dir/pulseaudio.log)"
    inEnv pulseaudio --check || die "pulseaudio is not running (see $dir/pulseaudio.log)"

    # One wineserver for the folder's lifetime, so programs start quickly. It
    # needs the prefix folder, and returns once it accepts clients; started
    # after wineboot it would race the short-lived server wineboot starts.
    mkdir -p "$prefix"
    inEnv "$(wineserverPath)" -p </dev/null >"$dir/wineserver.log" 2>&1 || die "wineserver did not start"
    # No display: the null graphics driver still lets programs create (hidden)
    # windows, which a sound device's cooperative level wants. Chosen before
    # wineboot, whose desktop process would otherwise stay on the driver that
    # failed, and the first window of a program would fail with it.
    # The first program in a new prefix sets the prefix up; on a busy machine
    # that has once failed outright, so it gets two more tries.
    local attempt
    : >"$dir/wineboot.log"
    for attempt in 1 2 3; do
        inEnv "$(wine64Path)" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
            </dev/null >>"$dir/wineboot.log" 2>&1 && break
        if [ "$attempt" -eq 3 ]; then
            tail -n 20 "$dir/wineboot.log" >&2
            die "could not select the null graphics driver"
        fi
        sleep 2
    done
    inEnv "$(wine64Path)" wineboot --init </dev/null >>"$dir/wineboot.log" 2>&1 \
        || die "wineboot failed (see $dir/wineboot.log)"
    # A program that crashes ends with its fault instead of waiting for a
    # debugger nobody attends; both registry views, for 64- and 32-bit programs.
    local view
    for view in 'Software' 'Software\Wow6432Node'; do
        inEnv "$(wine64Path)" reg add "HKLM\\$view\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug" /v Debugger /d false /f \
            </dev/null >>"$dir/wineboot.log" 2>&1 || die "could not turn the crash debugger off (see $dir/wineboot.log)"
    done
    # The desktop process wineboot started ends a few seconds later by itself;
    # a program that wants a window before then fails to get one. The next
    # program starts a desktop of its own. pgrep sees this namespace only.
    local i
    for i in $(seq 150); do pgrep -f 'explorer.exe /desktop' >/dev/null || break; sleep 0.1; done
    # A new desktop process takes about 10 s to start here (it waits for an RPC
    # service that never answers), ends a few seconds after its last program,
    # and keeps the output of the program that started it open (CTest would
    # wait for it). So one program started here holds the desktop for the
    # folder's lifetime, and we wait until the desktop answers: a program that
    # asks for the desktop window blocks until then.
    inEnv "$(wine64Path)" notepad.exe </dev/null >"$dir/desktop-holder.log" 2>&1 &
    # Once, with 32-bit programs under qemu beside another environment
    # starting, the first ask failed; it gets two more tries.
    for attempt in 1 2 3; do
        inEnv "$(wine64Path)" rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$dir/desktop-holder.log" 2>&1 \
            && break
        if [ "$attempt" -eq 3 ]; then
            tail -n 20 "$dir/desktop-holder.log" >&2
            die "the desktop did not start (see $dir/desktop-holder.log)"
        fi
        sleep 2
    done
}

run() {
    setPaths "$1"
    shift
    inside "$(wine64Path)" "$@"
}

recordStart() {
    setPaths "$1"
    [ -n "${2:-}" ] || die "no recording file given"
    local file channels=${3:-1}
    [[ "$channels" == 1 || "$channels" == 2 ]] || die "CHANNELS is 1 or 2, not $channels"
    file=$(realpath -m "$2")
    [ -e "$dir/parec.pid" ] && recordStop "$dir"
    local init
    init=$(initPid) || die "$dir is not running: run start first"
    # nsenter's one child in the namespace becomes parec (env execs it).
    nsenter --target "$init" "${enterOptions[@]}" --pid --mount -- env "${envVars[@]}" parec --device="$sinkName.monitor" --raw \
        --format=s16le --channels="$channels" --rate=44100 --latency-msec=20 "$file" \
        </dev/null >/dev/null 2>"$dir/parec.log" &
    local entering=$!
    echo "$file" >"$dir/parec.file"
    echo "$channels" >"$dir/parec.channels"
    # The stream connects at once, but sound flows only a moment later: sound
    # played before the first bytes arrive would be lost.
    local i
    for i in $(seq 100); do
        if [ -s "$file" ]; then
            date +%s%N >"$dir/parec.started"
            # parec, as the rest of the machine numbers it.
            cat "/proc/$entering/task/$entering/children" >"$dir/parec.pid"
            return 0
        fi
        sleep 0.05
    done
    # shellcheck disable=SC2046 # parec's id, if it started
    kill -s KILL $(cat "/proc/$entering/task/$entering/children" 2>/dev/null) "$entering" 2>/dev/null || true
    rm -f "$dir/parec.file" "$dir/parec.channels"
    die "parec records nothing (see $dir/parec.log)"
}

recordStop() {
    setPaths "$1"
    [ -e "$dir/parec.pid" ] || return 0
    # The sink's monitor hands sound over late and in bursts, and a program
    # that just ended may still have sound in the server's buffers: wait until
    # the file holds as much as has been played since the recording started,
    # and half a second more (88200 bytes a second per channel), or 5 s at most.
    local file started now wanted i channels pid
    file=$(cat "$dir/parec.file")
    channels=$(cat "$dir/parec.channels" 2>/dev/null || echo 1)
    started=$(cat "$dir/parec.started")
    now=$(date +%s%N)
    wanted=$(( (now - started + 500000000) * 88200 * channels / 1000000000 ))
    for i in $(seq 50); do
        [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ge "$wanted" ] && break
        sleep 0.1
    done
    # parec ends cleanly on SIGTERM, its file complete.
    read -r pid <"$dir/parec.pid" || true
    if [ -n "$pid" ] && isRunning "$pid"; then
        kill -s TERM "$pid" 2>/dev/null || true
        awaitEnd "$pid" || { kill -s KILL "$pid" 2>/dev/null || true; die "parec ignored SIGTERM"; }
    fi
    rm -f "$dir/parec.pid" "$dir/parec.file" "$dir/parec.started" "$dir/parec.channels"
}

# The namespace's processes, while it exists.
leftovers() {
    setPaths "$1"
    local holder init
    [ -e "$dir/namespace.pid" ] || return 0
    holder=$(cat "$dir/namespace.pid")
    if init=$(initPid); then
        echo "wine-env: $dir is running:" >&2
        nsenter --target "$init" "${enterOptions[@]}" --pid --mount -- ps -e -o pid=,args= >&2 || true
        return 1
    fi
    if isRunning "$holder"; then
        echo "wine-env: still running: $holder $({ tr '\0' ' ' <"/proc/$holder/cmdline"; } 2>/dev/null)" >&2
        return 1
    fi
}

stop() {
    setPaths "$1"
    [ -d "$dir" ] || return 0
    # The recording first, so that its file is complete.
    recordStop "$dir"
    # Killing the namespace's first process ends every process in it, and it
    # ends only after they all have; unshare then ends with it. Should init
    # not be running yet, killing unshare kills it (--kill-child).
    local holder init
    if [ -e "$dir/namespace.pid" ]; then
        holder=$(cat "$dir/namespace.pid")
        if init=$(initPid); then
            kill -s KILL "$init" 2>/dev/null || true
            awaitEnd "$init" || die "the namespace of $dir does not end"
        fi
        kill -s KILL "$holder" 2>/dev/null || true
        awaitEnd "$holder" || die "unshare for $dir does not end"
    fi
    leftovers "$dir" || die "processes of $dir are still running"
    rm -rf "$dir"
    echo "wine-env: stopped, nothing left running"
}

command=${1:-}
shift || true
case "$command" in
    available) available "$@" ;;
    start) start "$@" ;;
    init) init "$@" ;;
    run) run "$@" ;;
    record-start) recordStart "$@" ;;
    record-stop) recordStop "$@" ;;
    leftovers) leftovers "$@" ;;
    stop) stop "$@" ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
esac
