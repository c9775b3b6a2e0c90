#!/bin/sh
# Runs a program as a screen reader meets it: on an X display of its own, with a
# private session bus, the accessibility bus started on it and Qt's AT-SPI bridge on.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 1
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$0" "$@"' "$@"
