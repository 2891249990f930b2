"""Serves the browser build (web/dist/) to a class: on every interface of this machine, so that
the tablets and laptops of the same network can open it; each file as its gzip copy (FILE.gz,
made by tools/web.sh) to a browser that accepts gzip; never cached without asking, so that a new
build is seen at the next load (the page's service worker keeps it for use without a network);
nothing outside the folder (a link in it that points elsewhere is not followed). Prints the
addresses to open; says in one line why when it cannot serve. Python's standard library only.

Usage: web_serve.py FOLDER [PORT]   (PORT 0: any free port; the first line printed names it)
"""

import errno
import http.server
import os
import re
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


# A connection that sends nothing, or takes nothing, for this long is closed: a tablet that went
# to sleep or left the network in the middle of a request would otherwise keep a thread and an
# open file of this server for as long as it runs. A tablet on a poor network still moves a
# packet well within it.
IDLE_SECONDS = 20

# What the page cannot start without: a folder that has its index.html but lacks one of these is
# a copy broken off or a build that stopped half-way, and a class would only see the page fail.
PROGRAM = ("zelvora.js", "zelvora.wasm", "zelvora.data")


# The C0 and C1 control characters, and the backslash that would make one look written out.
UNPRINTABLE = {c: "\\x%02x" % c for c in [*range(0x20), *range(0x7F, 0xA0)]}
UNPRINTABLE[ord("\\")] = "\\\\"


class Handler(http.server.SimpleHTTPRequestHandler):
    timeout = IDLE_SECONDS

    def end_headers(self):
        # Asked again every time (a new build shows at the next load); the answer is small when
        # nothing changed.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def inside(self, path):
        """Whether `path`, its links followed, lies in the served folder: a link in it that
        points elsewhere is not served. False for a name no file can have (a NUL byte, a lone
        surrogate from a crafted %-escape)."""
        try:
            real = os.path.realpath(path)
        except ValueError:
            return False
        root = os.path.realpath(self.directory)
        return real == root or real.startswith(root.rstrip(os.sep) + os.sep)

    def takes_gzip(self):
        """Whether the request's Accept-Encoding names gzip (in any case) with a weight above
        0: "gzip;q=0" refuses it."""
        for coding in self.headers.get("Accept-Encoding", "").split(","):
            name, *params = [p.strip() for p in coding.split(";")]
            if name.lower() != "gzip":
                continue
            weight = 1.0
            for p in params:
                key, _, value = p.partition("=")
                if key.strip().lower() == "q":
                    try:
                        weight = float(value)
                    except ValueError:
                        weight = 0.0
            return weight > 0
        return False

    def send_head(self):
        path = self.translate_path(self.path)
        if not self.inside(path):
            self.send_error(404, "File not found")
            return None
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].split("#", 1)[0].endswith("/"):
                return super().send_head()  # sent to the folder's address with its slash
            index = os.path.join(path, "index.html")
            if not os.path.isfile(index):
                return self.list_directory(path)
            path = index
            if not self.inside(path):
                self.send_error(404, "File not found")
                return None
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        # The gzip copy, to a browser that takes gzip, unless it is older than its file (a new
        # file copied over a folder that still holds the last build's copy).
        gz = path + ".gz"
        zipped = False
        if self.takes_gzip() and not path.endswith(".gz") and os.path.isfile(gz) \
                and self.inside(gz):
            zipped = os.stat(gz).st_mtime_ns >= os.stat(path).st_mtime_ns
        try:
            f = open(gz if zipped else path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        modified = self.date_time_string(st.st_mtime)
        # The file's own version, to the nanosecond of its date and its size: a file put back
        # from an older build, or rebuilt within the second, is another version, where a date
        # alone ("not modified since") would tell the browser (and the service worker, which
        # fills a new build's cache through it) that the copy it holds is still current.
        etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-gz" if zipped else "")
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            current = tags.strip() == "*" or etag in [t.strip() for t in tags.split(",")]
        else:
            current = self.headers.get("If-Modified-Since") == modified
        self.send_response(304 if current else 200)
        if not current:
            self.send_header("Content-Type", self.guess_type(path))
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(st.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", etag)
        self.end_headers()
        if current:
            f.close()
            return None
        return f

    def log_message(self, fmt, *args):
        # Written to the terminal of whoever runs the server: a request's control characters
        # (a terminal's escape sequences among them) are written as \xNN.
        message = (fmt % args).translate(UNPRINTABLE)
        sys.stderr.write("%s %s\n" % (self.address_string(), message))


class Server(http.server.ThreadingHTTPServer):
    # Both IPv6 and IPv4 on one socket where the system allows it.
    address_family = socket.AF_INET6
    daemon_threads = True
    # The connections the system keeps until the server takes them (socketserver's default is
    # 5): a room of tablets loading the page at once opens far more, and one beyond the queue
    # is dropped, its tablet trying again only a second or more later.
    request_queue_size = 128

    def server_bind(self):
        try:
            self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        except OSError:
            pass
        super().server_bind()

    def handle_error(self, request, client_address):
        # A client that went away, or was closed for its silence, in the middle of an answer:
        # one line in the log, not a traceback.
        kind = sys.exc_info()[0]
        if kind is not None and issubclass(kind, OSError):
            sys.stderr.write("%s left: %s\n" % (client_address[0], kind.__name__))
            return
        super().handle_error(request, client_address)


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


def listen_failure(port, e):
    if e.errno == errno.EADDRINUSE:
        why = "port %d is in use (another server, or this one already running); give another" % port
    elif e.errno == errno.EACCES:
        why = ("port %d needs the administrator's rights (ports below 1024); give one above 1023"
               % port)
    else:
        why = "cannot listen on port %d: %s" % (port, e.strerror or e)
    sys.stderr.write("web_serve: %s\n" % why)
    return 1


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    port = 8640
    if len(argv) > 2:
        if not re.fullmatch(r"[0-9]{1,5}", argv[2]) or int(argv[2]) > 65535:
            sys.stderr.write("web_serve: %r is not a port (a number from 1 to 65535, or 0 for any "
                             "free one)\n" % argv[2])
            return 2
        port = int(argv[2])
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.stderr.write("web_serve: no index.html in %s (build it with tools/web.sh)\n" % folder)
        return 1
    missing = [n for n in PROGRAM if not os.path.isfile(os.path.join(folder, n))]
    if missing:
        sys.stderr.write("web_serve: %s is not a whole build: no %s (build it again with "
                         "tools/web.sh)\n" % (folder, ", ".join(missing)))
        return 1

    def handler(*a, **k):
        return Handler(*a, directory=folder, **k)

    try:
        server = Server(("::", port), handler)
    except OSError as e:
        # IPv4 alone only where this machine has no IPv6; a port in use is in use on both.
        if e.errno not in (errno.EAFNOSUPPORT, errno.EADDRNOTAVAIL, errno.EPROTONOSUPPORT):
            return listen_failure(port, e)
        Server.address_family = socket.AF_INET
        try:
            server = Server(("0.0.0.0", port), handler)
        except OSError as e4:
            return listen_failure(port, e4)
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
