#!/bin/sh
# Runs a program as a screen reader meets it: on an X display of its own, with a
# private session bus, the accessibility bus started on it and Qt's AT-SPI bridge on.
# Frames are drawn on the GUI thread: with a render thread, QtQuickTest's
# waitForRendering spy takes the frame signal on that thread and can be freed
# while it does, which now and then crashes a walk.
# Each run has a runtime folder of its own: the accessibility bus puts its
# socket there, and two walks at once must not share one path.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 1
    QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$0" "$@"' "$@"
