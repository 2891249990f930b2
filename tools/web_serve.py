"""Serves the browser build (web/dist/) to a class: on every interface of this machine, so that
the tablets and laptops of the same network can open it; each file as its gzip copy (FILE.gz,
made by tools/web.sh) to a browser that accepts gzip; never cached without asking, so that a new
build is seen at the next load (the page's service worker keeps it for use without a network).
Prints the addresses to open. Python's standard library only.

Usage: web_serve.py FOLDER [PORT]   (PORT 0: any free port; the first line printed names it)
"""

import http.server
import os
import socket
import subprocess
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        # Asked again every time (a new build shows at the next load); the answer is small when
        # nothing changed.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = self.headers.get("Accept-Encoding", "")
        gz = path + ".gz"
        if "gzip" in [a.split(";")[0].strip() for a in accepts.split(",")] and os.path.isfile(gz) \
                and os.path.isfile(path) and not self.path.endswith(".gz"):
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            st = os.fstat(f.fileno())
            if self.headers.get("If-Modified-Since") == self.date_time_string(st.st_mtime):
                f.close()
                self.send_response(304)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
            self.end_headers()
            return f
        return super().send_head()

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


class Server(http.server.ThreadingHTTPServer):
    # Both IPv6 and IPv4 on one socket where the system allows it.
    address_family = socket.AF_INET6
    daemon_threads = True

    def server_bind(self):
        try:
            self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        except OSError:
            pass
        super().server_bind()


def addresses():
    """This machine's addresses that other machines of its networks can reach."""
    found = []
    try:
        out = subprocess.run(["ip", "-o", "addr", "show", "up"], capture_output=True, text=True,
                             timeout=5).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) > 3 and parts[2] in ("inet", "inet6"):
                found.append(parts[3].split("/")[0])
    except (OSError, subprocess.SubprocessError):
        pass
    if not found:
        try:
            for info in socket.getaddrinfo(socket.gethostname(), None):
                found.append(info[4][0])
        except OSError:
            pass
    seen, good = set(), []
    for a in found:
        if a in seen or a.startswith("127.") or a == "::1" or a.startswith("fe80"):
            continue
        seen.add(a)
        good.append(a)
    return good


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    port = int(argv[2]) if len(argv) > 2 else 8640
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.stderr.write("web_serve: no index.html in %s (build it with tools/web.sh)\n" % folder)
        return 1

    def handler(*a, **k):
        return Handler(*a, directory=folder, **k)

    try:
        server = Server(("::", port), handler)
    except OSError:
        Server.address_family = socket.AF_INET
        server = Server(("0.0.0.0", port), handler)
    port = server.server_address[1]
    print("serving %s on port %d of every interface" % (folder, port), flush=True)
    print("  on this machine:        http://localhost:%d/" % port)
    for a in addresses():
        host = "[%s]" % a if ":" in a else a
        print("  from the same network:  http://%s:%d/" % (host, port))
    print("  the English edition:    any of these with ?lang=en, e.g. http://localhost:%d/?lang=en" % port)
    print("(install as an app and use offline: needs https or localhost; see README)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
