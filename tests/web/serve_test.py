#!/usr/bin/python3
"""tools/web_serve.py as a room's tablets and a crafted client meet it: what it answers to paths
in every spelling, to many clients at once and to clients that send or read nothing, what it
says when a browser asks whether its copy is current, and what it says at start-up when it
cannot serve. Each case starts the server as tools/web.sh does, on a small folder of its own
beside a file that must never be served, and talks to it over raw sockets (so that a path goes
on the wire exactly as written).

Usage: serve_test.py [CLASS...]   (unittest's arguments: the classes run separately in ctest)
"""

import gzip
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVER = os.path.join(ROOT, "tools", "web_serve.py")
SECRET = b"the file beside the folder, never served"

# The page's files, small stand-ins: the server only moves their bytes.
FILES = {
    "index.html": b"<!doctype html><title>page</title>\n" * 40,
    "zelvora.js": b"var page = 'script';\n" * 60,
    "zelvora.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 8,
    "zelvora.data": b"data" * 500,
    "manifest.webmanifest": b'{"name": "zelvora"}\n',
    "en/data.vo": b"english pictures" * 50,
    "icons/zelvora-32.png": b"\x89PNG\r\n\x1a\nnot really",
}
GZIPPED = ["index.html", "zelvora.js", "zelvora.wasm", "manifest.webmanifest"]


def make_room(top):
    """top/dist: the page's folder with gzip copies (dated as the build dates them, as their
    files), top/secret.txt beside it, links out of the folder and one inside it."""
    dist = os.path.join(top, "dist")
    for name, body in FILES.items():
        path = os.path.join(dist, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(body)
    for name in GZIPPED:
        path = os.path.join(dist, name)
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(FILES[name], mtime=0))
        st = os.stat(path)
        os.utime(path + ".gz", ns=(st.st_atime_ns, st.st_mtime_ns))
    with open(os.path.join(top, "secret.txt"), "wb") as f:
        f.write(SECRET)
    os.makedirs(os.path.join(top, "outside"))
    with open(os.path.join(top, "outside", "secret.txt"), "wb") as f:
        f.write(SECRET)
    os.symlink("../secret.txt", os.path.join(dist, "out.txt"))
    os.symlink("../outside", os.path.join(dist, "outdir"))
    os.symlink(os.path.join(top, "secret.txt"), os.path.join(dist, "abs.html"))
    os.symlink("index.html", os.path.join(dist, "same.html"))
    return dist


def start(folder, port="0"):
    """The server on `folder` and the port it took (printed on its first line)."""
    child = subprocess.Popen(["/usr/bin/python3", SERVER, folder, port], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    first = child.stdout.readline().decode()
    if "port" not in first:
        child.kill()
        raise AssertionError("the server did not start: %r %r" % (first, child.stderr.read()))
    # Its later lines and its log are read away so that it never waits on a full pipe; the log
    # is kept in child.log.
    child.log = bytearray()

    def keep(pipe, into):
        while part := pipe.read1(65536):
            if into is not None:
                into += part

    child.readers = [threading.Thread(target=keep, args=(child.stdout, None), daemon=True),
                     threading.Thread(target=keep, args=(child.stderr, child.log), daemon=True)]
    for t in child.readers:
        t.start()
    return child, int(first.split("port ")[1].split()[0])


def stop(child):
    child.terminate()
    child.wait(10)
    for t in getattr(child, "readers", []):
        t.join(10)
    child.stdout.close()
    child.stderr.close()


def ask(port, target, method="GET", headers=(), timeout=10):
    """One request with `target` on the wire as written; (status, headers, body), status None
    when the server closed the connection without an answer."""
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: room", "Connection: close"]
    lines += ["%s: %s" % h for h in headers]
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("utf-8", "surrogateescape"))
        data = b""
        while True:
            part = s.recv(65536)
            if not part:
                break
            data += part
    if not data:
        return None, {}, b""
    head, _, body = data.partition(b"\r\n\r\n")
    status_line, *rest = head.decode("latin-1").split("\r\n")
    fields = {}
    for line in rest:
        k, _, v = line.partition(":")
        fields[k.strip().lower()] = v.strip()
    return int(status_line.split()[1]), fields, body


class Room(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dist = make_room(self.tmp.name)
        self.child, self.port = start(self.dist)

    def tearDown(self):
        stop(self.child)
        self.tmp.cleanup()

    def get(self, target, *headers, method="GET"):
        return ask(self.port, target, method, headers)

    def still_serves(self):
        status, _, body = self.get("/index.html")
        self.assertEqual((status, body), (200, FILES["index.html"]))


class Paths(Room):
    def test_no_spelling_of_a_path_reaches_outside_the_folder(self):
        top = self.tmp.name
        for target in [
            "/../secret.txt", "/../../../../../../etc/passwd", "/%2e%2e/secret.txt",
            "/%2E%2E/secret.txt", "/..%2fsecret.txt", "/%2e%2e%2fsecret.txt", "/.%2e/secret.txt",
            "/..\\secret.txt", "/%5c..%5csecret.txt", "/%252e%252e/secret.txt",
            "/%c0%ae%c0%ae/secret.txt", "//../secret.txt", "/./../secret.txt",
            "/en/../../secret.txt", "/" + top + "/secret.txt", "//" + top.lstrip("/") + "/secret.txt",
            "/%2f" + top.lstrip("/") + "/secret.txt", top + "/secret.txt",
            "http://room/../secret.txt", "/index.html/../../secret.txt",
        ]:
            with self.subTest(target=target):
                status, _, body = self.get(target)
                self.assertNotIn(SECRET, body)
                self.assertEqual(status, 404)
        self.still_serves()

    def test_links_out_of_the_folder_are_not_followed(self):
        for target in ["/out.txt", "/outdir/secret.txt", "/abs.html", "/outdir/"]:
            with self.subTest(target=target):
                status, _, body = self.get(target)
                self.assertNotIn(SECRET, body)
                self.assertEqual(status, 404)
        # A link that stays inside is served as its file.
        status, _, body = self.get("/same.html")
        self.assertEqual((status, body), (200, FILES["index.html"]))

    def test_bytes_no_file_name_holds_are_answered_not_a_dropped_connection(self):
        for target in ["/index.html%00", "/%00", "/index.html%00.txt", "/%ed%a0%80",
                       "/%ff%fe", "/zelvora.wasm%00"]:
            with self.subTest(target=target):
                for enc in ("identity", "gzip"):
                    status, _, _ = self.get(target, ("Accept-Encoding", enc))
                    self.assertEqual(status, 404, enc)
        self.still_serves()

    def test_the_log_shows_control_characters_escaped(self):
        # The log goes to the terminal of whoever runs the server: a request line with a
        # terminal's escape sequences (a new title, the screen cleared, a line rewritten) must
        # not reach it as such.
        for line in [b"GET /\x1b]0;owned\x07 HTTP/1.0", b"GET /\x1b[2J\x1b[H HTTP/1.0",
                     b"\x1b[1A\x1b[2KGET / HTTP/1.0", b"GET /\r\x1b[Kfake\x9b2J HTTP/1.0"]:
            with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
                s.sendall(line + b"\r\n\r\n")
                while s.recv(65536):
                    pass
        self.still_serves()
        time.sleep(0.3)
        log = bytes(self.child.log)
        self.assertIn(b"owned", log)
        for c in [b"\x1b", b"\x07", b"\x9b", b"\xc2\x9b", b"\r"]:
            self.assertNotIn(c, log)

    def test_queries_fragments_long_paths_and_folders(self):
        status, fields, body = self.get("/zelvora.wasm?v=2&x=../../secret.txt#frag",
                                        ("Accept-Encoding", "gzip"))
        self.assertEqual((status, fields.get("content-encoding")), (200, "gzip"))
        self.assertEqual(gzip.decompress(body), FILES["zelvora.wasm"])
        status, _, body = self.get("/?lang=en")
        self.assertEqual((status, body), (200, FILES["index.html"]))
        self.assertEqual(self.get("/" + "a" * 5000)[0], 404)
        self.assertEqual(self.get("/a" * 3000)[0], 404)
        self.assertEqual(self.get("/" + "a" * 70000)[0], 414)
        # A folder without its slash is sent to it (so that its page's relative addresses work).
        status, fields, _ = self.get("/en")
        self.assertEqual((status, fields.get("location")), (301, "/en/"))
        self.still_serves()


class Answers(Room):
    def test_types_gzip_and_head(self):
        types = {
            "index.html": "text/html; charset=utf-8",
            "zelvora.js": "text/javascript; charset=utf-8",
            "zelvora.wasm": "application/wasm",
            "zelvora.data": "application/octet-stream",
            "manifest.webmanifest": "application/manifest+json",
            "icons/zelvora-32.png": "image/png",
        }
        for name, ctype in types.items():
            # (gzip, whether the client takes it): q=0 is a refusal
            for enc, takes in [("gzip, deflate, br", True), ("identity", False),
                               ("br;q=1, gzip;q=0.5", True), ("GZIP", True),
                               ("gzip;q=0, identity", False), ("deflate, gzip; q=0.000", False)]:
                with self.subTest(name=name, enc=enc):
                    status, fields, body = self.get("/" + name, ("Accept-Encoding", enc))
                    self.assertEqual((status, fields["content-type"]), (200, ctype))
                    zipped = name in GZIPPED and takes
                    self.assertEqual(fields.get("content-encoding"), "gzip" if zipped else None)
                    self.assertEqual(gzip.decompress(body) if zipped else body, FILES[name])
                    self.assertEqual(int(fields["content-length"]), len(body))
                    self.assertEqual(fields["cache-control"], "no-cache")
                    hstatus, hfields, hbody = self.get("/" + name, ("Accept-Encoding", enc),
                                                       method="HEAD")
                    self.assertEqual((hstatus, hbody), (200, b""))
                    self.assertEqual(hfields["content-length"], fields["content-length"])
                    self.assertEqual(hfields.get("content-encoding"), fields.get("content-encoding"))
        # A Range is answered with the whole file (which HTTP allows and every browser takes).
        status, _, body = self.get("/zelvora.wasm", ("Range", "bytes=0-3"))
        self.assertEqual((status, body), (200, FILES["zelvora.wasm"]))

    def test_a_gzip_copy_older_than_its_file_is_not_sent(self):
        # A new zelvora.js copied over a folder whose zelvora.js.gz is the last build's.
        new = b"var page = 'the new build';\n" * 30
        path = os.path.join(self.dist, "zelvora.js")
        with open(path, "wb") as f:
            f.write(new)
        old = os.stat(path + ".gz").st_mtime
        os.utime(path, (old + 60, old + 60))
        for method in ("GET", "HEAD"):
            status, fields, body = self.get("/zelvora.js", ("Accept-Encoding", "gzip"), method=method)
            self.assertEqual(status, 200)
            self.assertEqual(fields.get("content-encoding"), None, method)
            self.assertEqual(int(fields["content-length"]), len(new))
            if method == "GET":
                self.assertEqual(body, new)

    def test_a_browser_is_told_its_copy_is_current_only_when_it_is(self):
        for name in ("zelvora.wasm", "zelvora.data"):
            for enc in ("gzip", "identity"):
                with self.subTest(name=name, enc=enc):
                    path = os.path.join(self.dist, name)
                    status, fields, body = self.get("/" + name, ("Accept-Encoding", enc))
                    self.assertEqual(status, 200)
                    # What a browser sends back to ask whether its copy is still current.
                    check = [("Accept-Encoding", enc), ("If-Modified-Since", fields["last-modified"])]
                    if "etag" in fields:
                        check.append(("If-None-Match", fields["etag"]))
                    self.assertEqual(self.get("/" + name, *check)[0], 304, "unchanged")
                    ns = os.stat(path).st_mtime_ns
                    second, part = divmod(ns, 10**9)
                    for when, stamp in [("an older build put back", ns - 3600 * 10**9),
                                        ("a new build in the same second",
                                         second * 10**9 + (part + 5 * 10**8) % 10**9)]:
                        body = FILES[name] + when.encode() + str(stamp).encode()
                        for p in [path] + ([path + ".gz"] if os.path.exists(path + ".gz") else []):
                            with open(p, "wb") as f:
                                f.write(gzip.compress(body, mtime=0) if p.endswith(".gz") else body)
                            os.utime(p, ns=(stamp, stamp))
                        status, _, got = self.get("/" + name, *check)
                        self.assertEqual(status, 200, when)
                        self.assertEqual(gzip.decompress(got) if got[:2] == b"\x1f\x8b" else got,
                                         body, when)


class Clients(Room):
    def test_thirty_tablets_at_once_beside_clients_that_send_or_read_nothing(self):
        quiet = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(40)]
        half = socket.create_connection(("127.0.0.1", self.port))
        half.sendall(b"GET /index.html HTTP/1.1\r\nHost: room\r\n")
        stuck = socket.create_connection(("127.0.0.1", self.port))
        stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
        stuck.sendall(b"GET /zelvora.wasm HTTP/1.0\r\n\r\n")
        got = []

        def tablet():
            for name in ("index.html", "zelvora.js", "zelvora.wasm", "zelvora.data"):
                status, fields, body = self.get("/" + name, ("Accept-Encoding", "gzip"))
                if fields.get("content-encoding") == "gzip":
                    body = gzip.decompress(body)
                got.append((status, body == FILES[name]))

        tablets = [threading.Thread(target=tablet) for _ in range(30)]
        for t in tablets:
            t.start()
        for t in tablets:
            t.join(60)
        self.assertEqual(got, [(200, True)] * 120)
        for s in quiet + [half, stuck]:
            s.close()

    def test_a_room_that_connects_at_once_is_queued_not_turned_away(self):
        # While the server takes none (stopped here, busy starting threads in a room), the
        # system keeps the connections it has not yet taken up to the listening socket's queue;
        # one beyond it is dropped and its tablet tries again only a second or more later.
        # Thirty tablets, each opening a few connections as a page loads, arrive together.
        import signal
        os.kill(self.child.pid, signal.SIGSTOP)
        waiting, turned_away = [], 0
        try:
            for _ in range(60):
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                s.settimeout(0.5)
                try:
                    s.connect(("127.0.0.1", self.port))
                    s.sendall(b"GET /zelvora.js HTTP/1.0\r\n\r\n")
                    waiting.append(s)
                except socket.timeout:
                    turned_away += 1
                    s.close()
        finally:
            os.kill(self.child.pid, signal.SIGCONT)
        self.assertEqual(turned_away, 0)
        for s in waiting:
            s.settimeout(10)
            data = b""
            while part := s.recv(65536):
                data += part
            s.close()
            self.assertTrue(data.endswith(FILES["zelvora.js"]))

    def test_a_connection_that_sends_nothing_is_closed(self):
        # A tablet that went to sleep, or left the network, in the middle of a request: its
        # connection (a thread and an open file of the server) must not be kept for the day.
        quiet = socket.create_connection(("127.0.0.1", self.port))
        half = socket.create_connection(("127.0.0.1", self.port))
        half.sendall(b"GET /index.html HTTP/1.1\r\n")
        begun = time.monotonic()
        for s in (quiet, half):
            s.settimeout(90)
            try:
                while s.recv(4096):
                    pass
            except socket.timeout:
                self.fail("the server still holds a silent connection after 90 s")
            except ConnectionResetError:
                pass
        self.assertLess(time.monotonic() - begun, 90)
        quiet.close()
        half.close()
        self.still_serves()


class Startup(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dist = make_room(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def run_server(self, *args):
        r = subprocess.run(["/usr/bin/python3", SERVER, *args], capture_output=True, text=True,
                           timeout=30)
        self.assertNotIn("Traceback", r.stderr)
        return r

    def test_a_port_that_is_not_one(self):
        for port in ["abc", "70000", "65536", "-1", "", "80.5", "0x50"]:
            with self.subTest(port=port):
                r = self.run_server(self.dist, port)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, "")
                self.assertIn("not a port", r.stderr)
                self.assertIn(repr(port), r.stderr)

    def test_a_port_in_use(self):
        for family, host in [(socket.AF_INET, "0.0.0.0"), (socket.AF_INET6, "::")]:
            with self.subTest(host=host), socket.socket(family, socket.SOCK_STREAM) as held:
                held.bind((host, 0))
                held.listen()
                port = held.getsockname()[1]
                r = self.run_server(self.dist, str(port))
                self.assertEqual(r.returncode, 1)
                self.assertIn("port %d is in use" % port, r.stderr)

    def test_a_port_that_needs_the_administrators_rights(self):
        with open("/proc/sys/net/ipv4/ip_unprivileged_port_start") as f:
            if int(f.read()) <= 80:
                self.skipTest("any user may listen on port 80 here")
        command = ["/usr/bin/python3", SERVER, self.dist, "80"]
        if os.getuid() == 0:
            # As a user without the rights, who can read the folder.
            os.chmod(self.tmp.name, 0o755)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        r = subprocess.run(command, capture_output=True, text=True, timeout=30)
        self.assertNotIn("Traceback", r.stderr)
        self.assertEqual(r.returncode, 1)
        self.assertIn("port 80 needs the administrator's rights", r.stderr)

    def test_a_folder_that_is_not_a_whole_build(self):
        r = self.run_server(os.path.join(self.tmp.name, "nothing"), "0")
        self.assertEqual(r.returncode, 1)
        self.assertIn("no index.html in", r.stderr)
        # The page is there, its program is not (a copy broken off, a build that failed).
        for name in ("zelvora.wasm", "zelvora.js", "zelvora.data"):
            with self.subTest(missing=name):
                os.rename(os.path.join(self.dist, name), os.path.join(self.dist, name + ".away"))
                r = self.run_server(self.dist, "0")
                os.rename(os.path.join(self.dist, name + ".away"), os.path.join(self.dist, name))
                self.assertEqual(r.returncode, 1)
                self.assertIn("not a whole build", r.stderr)
                self.assertIn(name, r.stderr)

    def test_every_address_it_prints_serves_the_page(self):
        child = subprocess.Popen(["/usr/bin/python3", SERVER, self.dist, "0"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            lines = []
            while not lines or not lines[-1].startswith("(install"):
                line = child.stdout.readline()
                self.assertTrue(line, "the server stopped: %r" % lines)
                lines.append(line.rstrip("\n"))
            urls = [l.split()[-1] for l in lines if "http://" in l and "?lang" not in l]
            self.assertIn("http://localhost:%s/" % lines[0].split("port ")[1].split()[0], urls)
            for url in urls:
                with self.subTest(url=url):
                    hostport = url[len("http://"):-1]
                    host, _, port = hostport.rpartition(":")
                    host = host.strip("[]")
                    if host == "localhost":
                        host = "127.0.0.1"
                    family = socket.AF_INET6 if ":" in host else socket.AF_INET
                    with socket.socket(family, socket.SOCK_STREAM) as s:
                        s.settimeout(10)
                        s.connect((host, int(port)))
                        s.sendall(b"GET / HTTP/1.0\r\n\r\n")
                        data = b""
                        while part := s.recv(65536):
                            data += part
                    self.assertTrue(data.startswith(b"HTTP/1.0 200"), data[:40])
                    self.assertTrue(data.endswith(FILES["index.html"]))
        finally:
            stop(child)

if __name__ == "__main__":
    unittest.main()
