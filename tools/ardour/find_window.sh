# Sourced by the Ardour scripts: waits for a visible X window by name.
find_window() { # ERE pattern, tries (0.2 s each) -> first visible window id whose name matches
    local found=""
    for _ in $(seq 1 "$2"); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}
