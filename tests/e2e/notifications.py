"""The desktop's notification daemon on the test's session bus (dunst), recording what it shows."""

import shlex

from harness import wait_until


class NotificationRecord:
    """dunst on the test's bus; it runs a rule's script for each notification it shows, with app name, summary,
    body, icon and urgency, which the script writes down."""

    def __init__(self, test):
        self.record = test.folder.root / "notifications"
        script = test.folder.root / "record-notification"
        script.write_text(f"#!/bin/sh\nprintf '%s\\0' \"$@\" >> {shlex.quote(str(self.record))}\n")
        script.chmod(0o755)
        config = test.folder.root / "dunstrc"
        config.write_text(f"[record]\n    summary = \"*\"\n    script = {script}\n")
        test.bus.start_daemon(["dunst", "-config", config], "dunst", owns="org.freedesktop.Notifications")

    def shown(self):
        """(app name, summary, body) of every notification dunst has shown."""
        fields = self.record.read_bytes().decode().split("\0") if self.record.exists() else []
        return [tuple(fields[i:i + 3]) for i in range(0, len(fields) - 4, 5)]

    def wait_for(self, expected, timeout=30):
        wait_until(lambda: self.shown() == expected, timeout, "dunst to show the notices", detail=self.shown)
