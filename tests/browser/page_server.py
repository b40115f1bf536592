#!/usr/bin/env python3
"""Serves one folder on 127.0.0.1 for the browser tests and ends by itself.

Usage: page_server.py FOLDER PORT_FILE READY_FILE LIFETIME_SECONDS
Writes the chosen port to PORT_FILE. A request for /ready?href=ADDRESS writes ADDRESS (the
page's own idea of its address) to READY_FILE. Any other path is a file of FOLDER, the query
ignored.
"""
import http.server
import os
import sys
import threading
import urllib.parse


def main():
    folder, port_file, ready_file, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            parts = urllib.parse.urlsplit(self.path)
            if parts.path == "/ready":
                href = urllib.parse.parse_qs(parts.query).get("href", [""])[0]
                with open(ready_file + ".part", "w", encoding="utf-8") as out:
                    out.write(href)
                os.replace(ready_file + ".part", ready_file)
                self.send_response(204)
                self.end_headers()
                return
            name = os.path.normpath(parts.path).lstrip("/")
            path = os.path.join(folder, name)
            if name.startswith("..") or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as page:
                body = page.read()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            sys.stderr.write("page_server: " + (format % args) + "\n")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    # Bounded: a test that dies leaves no server behind for long.
    threading.Timer(lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
