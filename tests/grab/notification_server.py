#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private session bus.

Records every Notify call as a JSON line in the file named by the first argument, and answers
it with the action named in the file of the second argument (none when that file is absent),
as a user's click would. Writes "ready" to the third once it owns the service's name."""
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record, pick):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.pick = pick
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.last += 1
        number = self.last
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"app_name": str(app_name), "summary": str(summary),
                                  "body": str(body), "actions": [str(a) for a in actions]},
                                 ensure_ascii=False) + "\n")
        if os.path.exists(self.pick):
            with open(self.pick, encoding="utf-8") as chosen:
                action = chosen.read().strip()

            def click():
                self.ActionInvoked(number, action)
                self.NotificationClosed(number, 2)
                return False

            GLib.idle_add(click)
        return number

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["stand-in", "tests", "1", "1.2"]

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def CloseNotification(self, number):
        self.NotificationClosed(number, 3)

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, number, action):
        pass

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, number, reason):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus)
    server = Server(bus, sys.argv[1], sys.argv[2])
    with open(sys.argv[3], "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    main()
