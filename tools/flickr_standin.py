#!/usr/bin/env python3
"""A loopback stand-in for the Flickr REST service and its photo servers.

Binds 127.0.0.1 on a free port and answers:
  /services/rest/?method=flickr.photos.search    a photo list of N generated photos
  /services/rest/?method=flickr.photos.getSizes  the sizes of a photo, their URLs pointing back here
  /photos/<id>_<suffix>.jpg                      a generated baseline JPEG of that size's dimensions
Anything else is "404 Not Found".

Tests steer it through /_control/ on the plain listener (never recorded):
  POST /_control/reset                 forget routes, settings and recorded requests
  POST /_control/config?photos=N&total=T&sizes=Thumbnail,Large
                                       what the generated answers hold
  POST /_control/route?path=P&...      answer requests for P (a path, or a path with "?query" to match the
                                       whole target) as told; the request body is the answer's body.
                                       status, reason       status line ("200", "OK" by default)
                                       type                 Content-Type
                                       source=default       keep the generated body (to add a cookie, a delay)
                                       envelope=rsp|status  a failure envelope with code= and msg=
                                       fault=drop           close the connection before answering
                                       fault=cut&declared=N announce N bytes in Content-Length, send fewer
                                       fault=silent&silence=S  read the request, send nothing for S seconds
                                                            (default 30), then close
                                       fault=stall&sent=N&silence=S  send the headers (the whole length
                                                            announced) and the first N bytes of the body
                                                            (default half), send nothing for S seconds
                                                            (default 30), then close
                                       fault=recordstall&sent=N&silence=S  over TLS: as fault=stall, but
                                                            after the N bytes the first half of one more
                                                            TLS record (its header, half its bytes) goes straight
                                                            onto the socket, so the silence falls inside a
                                                            record, where a real line mostly goes dead; over
                                                            plain HTTP the same as fault=stall
                                       framing=chunked|close  send the body in 1000-byte chunks, or without
                                                            Content-Length ended by closing; fault=cut
                                                            with chunked stops inside the last chunk;
                                                            fault=stall with chunked sends the chunks up to
                                                            byte N (a chunk that N falls inside announced
                                                            whole), no closing chunk, then the silence: with
                                                            silence=0 a chunked body cut anywhere
                                       delay=SECONDS        wait before answering
                                       cookie=VALUE         a Set-Cookie header (repeatable)
                                       location=URL         a Location header (with status=302: a redirect)
                                       header=NAME: VALUE   any further header (repeatable)
                                       times=N              applies to the next N requests only
                                       The newest route that matches wins.
  POST /_control/stall-handshakes?silence=S
                                       every TLS connection from now on (until reset) has its ClientHello
                                       read and then nothing answered for S seconds (default 30) before it
                                       is closed: a handshake that stalls
  GET  /_control/requests              the recorded requests, as lines:
                                         REQUEST <method> <target>
                                         HEADER <name>: <value>      (in the order received)
                                         END
  GET  /_control/closed-port           a port on 127.0.0.1 that nothing listens on
  GET  /_control/unanswered-port       a port on 127.0.0.1 whose listener never accepts and whose queue is
                                       full, so a connection to it never completes (until reset)
  POST /_control/stop                  stop the server

Stops by itself after --idle seconds without a request, after --lifetime seconds in all (0 turns
either off), or, with --parent PID, soon after that process has ended: a server whose starter was killed
outright does not outlive it.

With --tls NAME CERT KEY (repeatable) the same service also speaks TLS: one more listener per NAME, on
a port of its own, presenting that certificate (PEM files). It shares the routes, settings and recorded
requests of the plain one and is addressed by name, "https://localhost:PORT", since a client checks the
certificate against the host name; the size answers it gives point back at it. The control channel
stays on the plain listener: on a TLS one, /_control/... is an ordinary path, recorded like any request
and answered "404 Not Found" unless a route says otherwise.

Text taken from a request (a photo id, a method name, a failure envelope's code and message) is escaped
wherever it goes into an XML answer; a route's values go into header lines and may hold no line break.

Usage:
  flickr_standin.py [--idle S] [--lifetime S] [--parent PID] [--tls NAME CERT KEY]...
                                                prints "http://127.0.0.1:PORT" on stdout, then a line
                                                "NAME https://localhost:PORT" per --tls, then serves
  flickr_standin.py [--tls NAME CERT KEY]... --exec -- COMMAND...
                                                serves while COMMAND runs, with LUMARO_STANDIN_URL set
                                                in its environment, and LUMARO_STANDIN_TLS_<NAME> (upper
                                                case) per --tls; exits with COMMAND's exit code
"""

import argparse
import hashlib
import http
import http.server
import os
import re
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
from xml.sax.saxutils import escape, quoteattr

SIZES = [
    # label, URL suffix, width, height
    ("Square", "_s", 75, 75),
    ("Thumbnail", "_t", 100, 75),
    ("Small", "_m", 240, 180),
    ("Medium", "", 500, 375),
    ("Large", "_b", 1024, 768),
    ("Original", "_o", 1600, 1200),
]
SIZE_BY_SUFFIX = {suffix: (width, height) for _, suffix, width, height in SIZES}


# --- JPEG generation ---------------------------------------------------------------------------------
# A baseline JPEG whose 8x8 blocks each hold one colour: only DC coefficients, an all-ones quantisation
# table and two tiny Huffman tables (DC categories 0-11 as 4-bit codes, AC end-of-block as "0").


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, bits):
        for i in range(bits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def flush(self):
        while self.count != 0:
            self.put(1, 1)
        return bytes(self.out)


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def make_jpeg(width, height, seed):
    """A decodable JPEG of width x height whose colours depend on seed (bytes)."""
    digest = hashlib.md5(seed).digest()
    base = (digest[0], digest[1], digest[2])
    dc_bits = bytes([0, 0, 0, 12] + [0] * 12)
    ac_bits = bytes([1] + [0] * 15)
    out = bytearray(b"\xff\xd8")
    out += _segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += _segment(0xDB, b"\x00" + b"\x01" * 64)
    out += _segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    out += _segment(0xC4, b"\x00" + dc_bits + bytes(range(12)) + b"\x10" + ac_bits + b"\x00")
    out += _segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")
    bits = _BitWriter()
    previous = [0, 0, 0]
    for by in range((height + 7) // 8):
        for bx in range((width + 7) // 8):
            r = (base[0] + bx * 3) % 256
            g = (base[1] + by * 3) % 256
            b = (base[2] + (bx + by) * 2) % 256
            ycc = (
                0.299 * r + 0.587 * g + 0.114 * b,
                -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                0.5 * r - 0.418688 * g - 0.081312 * b + 128,
            )
            for c in range(3):
                dc = int(round((min(255.0, max(0.0, ycc[c])) - 128) * 8))
                diff = dc - previous[c]
                previous[c] = dc
                category = abs(diff).bit_length()
                bits.put(category, 4)
                if category:
                    bits.put(diff if diff > 0 else diff + (1 << category) - 1, category)
                bits.put(0, 1)  # end of block
    out += bits.flush()
    out += b"\xff\xd9"
    return bytes(out)


# --- state -------------------------------------------------------------------------------------------


class Route:
    def __init__(self, query, body):
        def one(name, default=None):
            values = query.get(name)
            return values[-1] if values else default

        self.path = one("path", "/")
        self.status = int(one("status", "200"))
        reason = one("reason")
        if reason is None:
            try:
                reason = http.HTTPStatus(self.status).phrase
            except ValueError:
                reason = "Unknown"
        self.reason = reason
        self.content_type = one("type")
        self.use_default = one("source") == "default"
        self.envelope = one("envelope")
        self.code = one("code", "")
        self.msg = one("msg", "")
        self.fault = one("fault")
        self.declared = one("declared")
        sent = one("sent")
        self.sent = int(sent) if sent is not None else None
        self.silence = float(one("silence", "30"))
        self.delay = float(one("delay", "0"))
        self.cookies = query.get("cookie", [])
        self.location = one("location")
        self.headers = [h.split(":", 1) for h in query.get("header", []) if ":" in h]
        times = one("times")
        self.times = int(times) if times is not None else None
        self.framing = one("framing", "length")
        if self.framing not in ("length", "chunked", "close"):
            raise ValueError("framing must be length, chunked or close")
        self.body = body

    def matches(self, target):
        if self.times is not None and self.times <= 0:
            return False
        if "?" in self.path:
            return target == self.path
        return target.split("?", 1)[0] == self.path


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        for held in getattr(self, "unanswered", []):
            held.close()
        self.unanswered = []
        self.requests = []
        self.routes = []
        self.photos = 3
        self.total = None
        self.sizes = [label for label, _, _, _ in SIZES]
        self.handshake_silence = None


STATE = State()


# --- generated answers -------------------------------------------------------------------------------


def photo_id(index):
    return str(1000001 + index)


def search_answer(query, photos, total):
    per_page = query.get("per_page", ["100"])[-1]
    lines = ['<?xml version="1.0" encoding="utf-8" ?>', '<rsp stat="ok">']
    lines.append(
        '<photos page="1" pages="1" perpage=%s total="%d">' % (quoteattr(per_page), photos if total is None else total)
    )
    for i in range(photos):
        pid = photo_id(i)
        secret = hashlib.md5(pid.encode()).hexdigest()[:10]
        lines.append(
            '\t<photo id="%s" owner="%d@N00" secret="%s" server="%d" farm="1" title="Photo %d" '
            'ispublic="1" isfriend="0" isfamily="0" />' % (pid, 10000 + i, secret, 100 + i % 9, i + 1)
        )
    lines += ["</photos>", "</rsp>", ""]
    return "\n".join(lines).encode()


def sizes_answer(base, pid, labels):
    lines = ['<?xml version="1.0" encoding="utf-8" ?>', '<rsp stat="ok">']
    lines.append('<sizes canblog="0" canprint="0" candownload="1">')
    for label, suffix, width, height in SIZES:
        if label not in labels:
            continue
        lines.append(
            '\t<size label="%s" width="%d" height="%d" source=%s url=%s media="photo" />'
            % (label, width, height, quoteattr("%s/photos/%s%s.jpg" % (base, pid, suffix)),
               quoteattr("%s/photo/%s/sizes/%s/" % (base, pid, label.lower())))
        )
    lines += ["</sizes>", "</rsp>", ""]
    return "\n".join(lines).encode()


def rsp_failure(code, msg):
    return ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n\t<err code=%s msg=%s />\n</rsp>\n'
            % (quoteattr(code), quoteattr(msg))).encode()


def status_failure(code, msg):
    return ('<?xml version="1.0" encoding="utf-8" ?>\n<response>\n<status>fail</status>\n<error>%s</error>\n'
            '<verbose>%s</verbose>\n</response>\n' % (escape(code), escape(msg))).encode()


# --- the server --------------------------------------------------------------------------------------


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return "FlickrStandin/1.0"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self):
        self.server.touch()
        # Only the plain listener takes orders; the TLS ones serve this path like any other.
        if isinstance(self.server, Server) and self.path.startswith("/_control/"):
            return self.control()
        with STATE.lock:
            STATE.requests.append((self.command, self.path, list(self.headers.raw_items())))
            route = next((r for r in reversed(STATE.routes) if r.matches(self.path)), None)
            if route is not None and route.times is not None:
                route.times -= 1
            photos, total, sizes = STATE.photos, STATE.total, list(STATE.sizes)
        self.read_body()
        if route is None:
            status, reason, ctype, body = self.default_answer(photos, total, sizes)
            return self.answer(status, reason, body, ctype)
        if route.delay > 0:
            time.sleep(route.delay)
        if route.fault == "drop":
            self.close_connection = True
            return
        if route.fault == "silent":
            return self.fall_silent(route.silence)
        if route.envelope == "rsp":
            body, ctype = rsp_failure(route.code, route.msg), "text/xml; charset=utf-8"
        elif route.envelope == "status":
            body, ctype = status_failure(route.code, route.msg), "text/xml; charset=utf-8"
        elif route.use_default:
            _, _, ctype, body = self.default_answer(photos, total, sizes)
        else:
            body, ctype = route.body, "application/octet-stream"
        if route.content_type:
            ctype = route.content_type
        extra = [("Set-Cookie", c) for c in route.cookies] + [(n.strip(), v.strip()) for n, v in route.headers]
        if route.location:
            extra.append(("Location", route.location))
        if route.framing != "length":
            return self.answer_framed(route, body, ctype, extra)
        declared = None
        if route.fault == "cut":
            declared = int(route.declared) if route.declared else len(body) + 1000
        if route.fault in ("stall", "recordstall"):
            sent = len(body) // 2 if route.sent is None else min(route.sent, len(body))
            self.answer(route.status, route.reason, body[:sent], ctype, extra, len(body))
            if route.fault == "recordstall":
                self.write_record_prefix()
            return self.fall_silent(route.silence)
        self.answer(route.status, route.reason, body, ctype, extra, declared)

    def fall_silent(self, seconds):
        """Keeps the connection open without a byte more for a while, then closes it."""
        self.wfile.flush()
        time.sleep(seconds)
        self.close_connection = True

    def write_record_prefix(self):
        """The header of a TLS application-data record of the largest size and the first half of its
        bytes, written under the TLS layer. A client can check a record only once it has all of it, so
        these bytes simply leave it waiting for the rest."""
        if not isinstance(self.connection, ssl.SSLSocket):
            return
        length = 16384 + 256  # the largest plaintext and room for what the cipher adds
        socket.socket.sendall(self.connection, struct.pack(">BHH", 23, 0x0303, length) + os.urandom(length // 2))

    def answer_framed(self, route, body, ctype, extra):
        self.send_response(route.status, route.reason)
        if ctype:
            self.send_header("Content-Type", ctype)
        for name, value in extra:
            self.send_header(name, value)
        if route.framing == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        if route.framing == "chunked" and route.fault == "stall":
            self.write_chunks_until(body, len(body) // 2 if route.sent is None else route.sent)
            return self.fall_silent(route.silence)
        if route.framing == "chunked":
            for at in range(0, len(body), 1000):
                piece = body[at:at + 1000]
                if route.fault == "cut" and at + 1000 >= len(body):
                    # The last chunk stops halfway, and the connection closes.
                    self.wfile.write(b"%x\r\n" % len(piece) + piece[: len(piece) // 2])
                    break
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                self.wfile.write(b"0\r\n\r\n")
        else:
            self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def write_chunks_until(self, body, stop):
        """The 1000-byte chunks of body up to its first stop bytes, never the closing chunk: a chunk that
        stop falls inside is announced whole and sent only up to stop."""
        for at in range(0, min(stop, len(body)), 1000):
            piece = body[at:at + 1000]
            if at + len(piece) > stop:
                self.wfile.write(b"%x\r\n" % len(piece) + piece[: stop - at])
                break
            self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
        self.wfile.flush()

    def default_answer(self, photos, total, sizes):
        target = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(target.query, keep_blank_values=True)
        xml = "text/xml; charset=utf-8"
        if target.path == "/services/rest/":
            method = query.get("method", [""])[-1]
            if method == "flickr.photos.search":
                return 200, "OK", xml, search_answer(query, photos, total)
            if method == "flickr.photos.getSizes":
                pid = query.get("photo_id", [""])[-1]
                return 200, "OK", xml, sizes_answer(self.server.base_url, pid, sizes)
            return 200, "OK", xml, rsp_failure("112", 'Method "%s" not found' % method)
        name = target.path.rsplit("/", 1)[-1]
        if target.path.startswith("/photos/") and name.endswith(".jpg"):
            stem = name[: -len(".jpg")]
            suffix = "_" + stem.rsplit("_", 1)[1] if "_" in stem else ""
            if suffix in SIZE_BY_SUFFIX:
                width, height = SIZE_BY_SUFFIX[suffix]
                return 200, "OK", "image/jpeg", make_jpeg(width, height, target.path.encode())
        return 404, "Not Found", "text/html", b"<html><body>Not Found</body></html>"

    def answer(self, status, reason, body, ctype, extra=(), declared=None):
        self.send_response(status, reason)
        if ctype:
            self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body) if declared is None else declared))
        for name, value in extra:
            self.send_header(name, value)
        if declared is not None:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()
        if declared is not None:
            self.close_connection = True

    def control(self):
        target = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(target.query, keep_blank_values=True)
        body = self.read_body()
        command = target.path[len("/_control/"):]
        try:
            text = self.run_control(command, query, body)
        except (ValueError, KeyError) as error:
            return self.answer(400, "Bad Request", ("bad control request: %s\n" % error).encode(), "text/plain")
        if text is None:
            return self.answer(404, "Not Found", b"unknown control command\n", "text/plain")
        self.answer(200, "OK", text.encode("latin-1", "replace"), "text/plain")

    def run_control(self, command, query, body):
        text = "OK\n"
        with STATE.lock:
            if command == "reset":
                STATE.reset()
            elif command == "config":
                if "photos" in query:
                    STATE.photos = int(query["photos"][-1])
                if "total" in query:
                    STATE.total = int(query["total"][-1])
                if "sizes" in query:
                    STATE.sizes = [s for s in query["sizes"][-1].split(",") if s]
            elif command == "route":
                # Its values end up in the status and header lines of an answer.
                if any("\r" in v or "\n" in v for values in query.values() for v in values):
                    raise ValueError("a route's values hold no line break")
                STATE.routes.append(Route(query, body))
            elif command == "stall-handshakes":
                STATE.handshake_silence = float(query.get("silence", ["30"])[-1])
            elif command == "requests":
                out = []
                for method, path, headers in STATE.requests:
                    out.append("REQUEST %s %s" % (method, path))
                    out += ["HEADER %s: %s" % (n, v) for n, v in headers]
                    out.append("END")
                text = "".join(line + "\n" for line in out)
            elif command == "closed-port":
                text = "%d\n" % closed_port()
            elif command == "unanswered-port":
                text = "%d\n" % unanswered_port(STATE.unanswered)
            elif command == "stop":
                threading.Thread(target=self.server.shutdown, daemon=True).start()
            else:
                return None
        return text


def closed_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def unanswered_port(held):
    """A listener with room for one connection in its queue, taken by a connection of its own: the
    system drops every later connection attempt unanswered. The sockets go into held."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    held.append(listener)
    for _ in range(2):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        filler.connect_ex(("127.0.0.1", port))
        held.append(filler)
    time.sleep(0.2)
    return port


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, idle, lifetime, parent=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.base_url = "http://127.0.0.1:%d" % self.server_address[1]
        self.started = self.last = time.monotonic()
        self.idle = idle
        self.lifetime = lifetime
        self.parent = parent
        # A parent of our own may linger as a zombie once it died; our being handed to another parent
        # tells that it is gone.
        self.own_parent = parent is not None and os.getppid() == parent
        threading.Thread(target=self.watch, daemon=True).start()

    def touch(self):
        self.last = time.monotonic()

    def parent_gone(self):
        if self.parent is None:
            return False
        if self.own_parent:
            return os.getppid() != self.parent
        try:
            os.kill(self.parent, 0)
        except ProcessLookupError:
            return True
        except PermissionError:
            pass
        return False

    def watch(self):
        while True:
            time.sleep(0.5)
            now = time.monotonic()
            too_old = self.lifetime and now - self.started > self.lifetime
            too_idle = self.idle and now - self.last > self.idle
            if too_old or too_idle or self.parent_gone():
                self.shutdown()
                return


class SecureServer(http.server.ThreadingHTTPServer):
    """A TLS listener of the same service, presenting one certificate; the plain server's clock of
    idle time counts its requests too."""

    daemon_threads = True

    def __init__(self, plain, cert, key):
        super().__init__(("127.0.0.1", 0), Handler)
        self.plain = plain
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)
        self.base_url = "https://localhost:%d" % self.server_address[1]

    def touch(self):
        self.plain.touch()

    def get_request(self):
        connection, address = super().get_request()
        return self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False), address

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a client that stalls in it holds up no
        # other. A client that refuses the certificate ends the connection here or before its request.
        with STATE.lock:
            silence = STATE.handshake_silence
        if silence is not None:
            return self.stall_handshake(request, silence)
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def stall_handshake(self, request, silence):
        """Reads the client's first handshake message under the TLS layer and answers nothing."""
        self.touch()
        try:
            socket.socket.recv(request, 65536)
        except OSError:
            return
        time.sleep(silence)

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ssl.SSLError, ConnectionError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Loopback stand-in for the Flickr REST service")
    parser.add_argument("--idle", type=float, default=120, help="stop after this many idle seconds")
    parser.add_argument("--lifetime", type=float, default=1800, help="stop after this many seconds")
    parser.add_argument("--parent", type=int, help="stop soon after the process of this id has ended")
    parser.add_argument("--exec", dest="exec_", action="store_true",
                        help="run the command after -- with LUMARO_STANDIN_URL set, serving while it runs")
    parser.add_argument("--tls", nargs=3, action="append", default=[], metavar=("NAME", "CERT", "KEY"),
                        help="serve over TLS too, on a port of its own, with this certificate and key")
    argv = sys.argv[1:]
    command = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[: argv.index("--")] if "--" in argv else argv)
    for name, _, _ in args.tls:
        if not re.fullmatch(r"[A-Za-z0-9_]+", name):
            parser.error("a --tls NAME is letters, digits and _ only: %r" % name)

    if args.exec_:
        if not command:
            parser.error("--exec needs a command after --")
        # A test may be quiet for a long while (windows, timers): only the lifetime applies.
        server = Server(0, args.lifetime, args.parent)
        secure = start_secure(server, args.tls)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        env = dict(os.environ, LUMARO_STANDIN_URL=server.base_url)
        for name, listener in secure.items():
            env["LUMARO_STANDIN_TLS_" + name.upper()] = listener.base_url
        try:
            rc = subprocess.call(command, env=env)
        finally:
            server.shutdown()
            server.server_close()
            stop_secure(secure)
        sys.exit(rc)

    server = Server(args.idle, args.lifetime, args.parent)
    secure = start_secure(server, args.tls)
    print(server.base_url, flush=True)
    for name, listener in secure.items():
        print(name, listener.base_url, flush=True)
    try:
        server.serve_forever()
    finally:
        server.server_close()
        stop_secure(secure)


def start_secure(plain, tls):
    secure = {}
    for name, cert, key in tls:
        secure[name] = SecureServer(plain, cert, key)
        threading.Thread(target=secure[name].serve_forever, daemon=True).start()
    return secure


def stop_secure(secure):
    for listener in secure.values():
        listener.shutdown()
        listener.server_close()


if __name__ == "__main__":
    main()
