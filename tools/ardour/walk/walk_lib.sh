# The window walk in Ardour's GUI: helpers the walk's scripts source. Each script runs rounds,
# each round in a fresh copy of the walk's session and a fresh Ardour process, and prints a line
# a round and a count. Screenshots and Ardour's logs go to $WALK/<script>/.
#
# Setup, once (Debian's ardour, 7.3; the clicks assume a 1600 x 1000 screen and Ardour's
# default layout):
#   apt-get install -y ardour openbox imagemagick x11-apps x11-utils xvfb xdotool
#   Xvfb :96 -screen 0 1600x1000x24 &   DISPLAY=:96 openbox &
#   export HOME=/tmp/home-ardour DISPLAY=:96
#   tools/ardour/walk/install_bundle.sh "<absolute path>/Tavik Synth.vst3"
#   ardour   (first-run pages: Forward, Forward, Apply, then Quit on "Session Setup")
#   sed -i 's/name="hide-dummy-backend" value="1"/name="hide-dummy-backend" value="0"/' $HOME/.config/ardour7/config
#   ardour7-lua tools/ardour/walk/make_walk_session.lua   (-> $WALK/template/s.ardour)
#   ardour $WALK/template/s.ardour: OK on "Engine I/O device has changed", Audio System
#     "None (Dummy)" (Autostart on), Start, Ctrl+S, Ctrl+Q
# Then run any of opening_marks_nothing.sh, reloading_marks_nothing.sh, corner_drag_rounds.sh,
# tooltip_trace_rounds.sh, open_close_rounds.sh (ROUNDS=n sets the rounds). To compare two
# builds, install the other bundle between runs.
export DISPLAY=${DISPLAY:-:96} HOME=${HOME_ARDOUR:-/tmp/home-ardour}
W=${WALK:-/tmp/tavik-ardour-walk}
TEMPLATE=${TEMPLATE:-$W/template}

shot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }

source "$(dirname "${BASH_SOURCE[0]}")/../find_window.sh"

main_title() { xdotool getwindowname "$MAIN" 2>/dev/null; }

is_dirty() { case "$(main_title)" in "*"*) return 0;; *) return 1;; esac; }

wait_dirty() { # seconds -> 0 as soon as the title shows '*', 1 if it never did within that time
    local n=$(( $1 * 5 ))
    for _ in $(seq 1 "$n"); do is_dirty && return 0; sleep 0.2; done
    return 1
}

start_ardour() { # session_dir logfile -> ARDOUR_PID, MAIN
    ardour "$1/s.ardour" >"$2" 2>&1 &
    ARDOUR_PID=$!
    MAIN=$(find_window '^[*]?s - Ardour$' 200)
    [ -n "$MAIN" ] || { echo "no main window" >&2; return 1; }
    # wait for the splash window ("Ardour") to go away
    for _ in $(seq 1 75); do
        xdotool search --onlyvisible --name '^Ardour$' >/dev/null 2>&1 || break
        sleep 0.2
    done
}

view_geometry() { # -> VX VY VW VH: the plug-in's own X window (child of Ardour's socket)
    local sock view
    sock=$(xwininfo -id "$PLUGIN" -children | awk '/^ +0x/ && !/1x1\+/ {print $1; exit}')
    view=$(xwininfo -id "$sock" -children | awk '/^ +0x/ {print $1; exit}')
    VIEW=$view
    eval "$(xwininfo -id "$view" | awk '/Absolute upper-left X/ {print "VX=" $4} /Absolute upper-left Y/ {print "VY=" $4} /Width:/ {print "VW=" $2} /Height:/ {print "VH=" $2}')"
}

open_plugin() { # -> PLUGIN; opens the plug-in window from the mixer unless it is open already
    VW=; VH=
    PLUGIN=$(xdotool search --onlyvisible --name '^Synth: Tavik Synth' 2>/dev/null | head -1)
    if [ -z "$PLUGIN" ]; then
        xdotool windowactivate --sync "$MAIN"; sleep 0.3
        # show the mixer with the main window's "Mix" button (Alt+M toggles, so a session saved
        # with the mixer showing would go back to the editor), then wait until the first strip's
        # first processor (the plug-in, a dark red entry) is drawn at 457,338
        xdotool mousemove 1451 223 click 1
        for _ in $(seq 1 50); do
            [ "$(xwd -root -silent | /usr/bin/convert xwd:- -format '%[pixel:p{457,338}]' info:)" = "srgb(102,48,48)" ] && break
            sleep 0.2
        done
        xdotool mousemove 457 338 click --repeat 2 --delay 80 1
        PLUGIN=$(find_window '^Synth: Tavik Synth' 75)
    fi
    [ -n "$PLUGIN" ] || { echo "no plug-in window" >&2; return 1; }
    # wait until the plug-in's view is there
    for _ in $(seq 1 50); do
        view_geometry 2>/dev/null
        [ -n "${VW:-}" ] && [ "${VW:-0}" -gt 100 ] && break
        sleep 0.2
    done
}

quit_ardour() { # Ctrl+Q in the main window; ASKED=1 if Ardour asked about saving (then it is killed)
    ASKED=0
    xdotool windowactivate --sync "$MAIN" 2>/dev/null; sleep 0.3
    xdotool key --window "$MAIN" ctrl+q 2>/dev/null || xdotool key ctrl+q
    for _ in $(seq 1 75); do
        kill -0 "$ARDOUR_PID" 2>/dev/null || break
        if xdotool search --onlyvisible --name '^Unsaved Session$' >/dev/null 2>&1; then ASKED=1; break; fi
        sleep 0.2
    done
    if kill -0 "$ARDOUR_PID" 2>/dev/null; then
        kill "$ARDOUR_PID"
        for _ in $(seq 1 50); do kill -0 "$ARDOUR_PID" 2>/dev/null || break; sleep 0.2; done
        kill -0 "$ARDOUR_PID" 2>/dev/null && kill -9 "$ARDOUR_PID"
    fi
    wait "$ARDOUR_PID" 2>/dev/null
    # wait until its windows are gone
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name 'Ardour|Tavik' >/dev/null 2>&1 || break
        sleep 0.2
    done
}

fresh_session() { # name -> SESSION (a fresh copy of $TEMPLATE)
    SESSION=$W/sessions/$1
    rm -rf "$SESSION"; mkdir -p "$W/sessions"
    cp -a "$TEMPLATE" "$SESSION"
}
