#!/usr/bin/env python3
"""tools/flickr_standin.py on the host: its TLS listeners take no orders, the text it echoes into XML
stays text, and a stand-in nobody needs any more stops by itself.

Usage: FlickrStandinTest.py CERTIFICATE_DIR   (the folder that tools/make_test_certificates.sh made)
"""

import http.client
import os
import select
import signal
import ssl
import subprocess
import sys
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

STANDIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "flickr_standin.py")
CERTIFICATES = None


def read_line(stream):
    """A line of a stand-in's output; "" once it ended (a stand-in that fails to start exits)."""
    return stream.readline().decode().strip()


def ends_within(stream, seconds):
    """Whether stream reaches its end (every writer gone) within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], deadline - time.monotonic())
        if ready and not os.read(stream.fileno(), 4096):
            return True
    return False


class Service:
    """One stand-in, with a trusted TLS listener; started by the test, stopped by it."""

    def __init__(self, *options):
        certificate = os.path.join(CERTIFICATES, "trusted")
        tls = ["--tls", "trusted", certificate + ".pem", certificate + ".key"]
        self.process = subprocess.Popen([sys.executable, STANDIN, *tls, *options], stdout=subprocess.PIPE)
        self.plain = urllib.parse.urlsplit(read_line(self.process.stdout))
        self.secure = urllib.parse.urlsplit(read_line(self.process.stdout).split(" ")[-1])

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()

    def fetch(self, method, target, secure=False):
        """(status, body) of one request to the plain or the TLS listener."""
        if secure:
            context = ssl.create_default_context(cafile=os.path.join(CERTIFICATES, "ca.pem"))
            connection = http.client.HTTPSConnection("localhost", self.secure.port, context=context, timeout=10)
        else:
            connection = http.client.HTTPConnection("127.0.0.1", self.plain.port, timeout=10)
        try:
            connection.request(method, target)
            answer = connection.getresponse()
            return answer.status, answer.read()
        finally:
            connection.close()

    def recorded_targets(self):
        status, body = self.fetch("GET", "/_control/requests")
        assert status == 200
        return [line.split(" ", 2)[2] for line in body.decode().splitlines() if line.startswith("REQUEST ")]


class TlsListenerTest(unittest.TestCase):
    def setUp(self):
        self.service = Service()
        self.addCleanup(self.service.close)

    def test_control_paths_over_tls_are_unknown_paths_recorded_like_any_other(self):
        orders = [
            ("POST", "/_control/route?path=/services/rest/&status=503"),
            ("POST", "/_control/config?photos=0"),
            ("POST", "/_control/reset"),
            ("GET", "/_control/requests"),
            ("POST", "/_control/stop"),
        ]
        for method, target in orders:
            with self.subTest(target=target):
                status, _ = self.service.fetch(method, target, secure=True)
                self.assertEqual(status, 404)
        # None of them was obeyed: the search answers its three photos, nothing was forgotten, the
        # plain listener still serves.
        status, body = self.service.fetch("GET", "/services/rest/?method=flickr.photos.search", secure=True)
        self.assertEqual(status, 200)
        self.assertEqual(len(ElementTree.fromstring(body).findall("photos/photo")), 3)
        self.assertEqual(self.service.recorded_targets(),
                         [target for _, target in orders] + ["/services/rest/?method=flickr.photos.search"])

    def test_control_paths_over_plain_http_are_obeyed_and_not_recorded(self):
        self.assertEqual(self.service.fetch("POST", "/_control/config?photos=1")[0], 200)
        status, body = self.service.fetch("GET", "/services/rest/?method=flickr.photos.search", secure=True)
        self.assertEqual(len(ElementTree.fromstring(body).findall("photos/photo")), 1)
        self.assertEqual(self.service.recorded_targets(), ["/services/rest/?method=flickr.photos.search"])


HOSTILE = 'a"b\'c<d>&e</verbose><x y="1"/>\tf'


class EchoedTextTest(unittest.TestCase):
    def setUp(self):
        self.service = Service()
        self.addCleanup(self.service.close)

    def parse(self, target):
        status, body = self.service.fetch("GET", target)
        self.assertEqual(status, 200)
        return ElementTree.fromstring(body)

    def route(self, query):
        self.assertEqual(self.service.fetch("POST", "/_control/route?" + urllib.parse.urlencode(query))[0], 200)

    def test_query_text_comes_back_as_the_same_text(self):
        hostile = urllib.parse.quote(HOSTILE)
        sizes = self.parse("/services/rest/?method=flickr.photos.getSizes&photo_id=" + hostile).findall("sizes/size")
        self.assertEqual([size.get("label") for size in sizes],
                         ["Square", "Thumbnail", "Small", "Medium", "Large", "Original"])
        for size, suffix in zip(sizes, ["_s", "_t", "_m", "", "_b", "_o"]):
            base = self.service.plain.geturl()
            self.assertEqual(size.get("source"), "%s/photos/%s%s.jpg" % (base, HOSTILE, suffix))
            self.assertEqual(size.get("url"), "%s/photo/%s/sizes/%s/" % (base, HOSTILE, size.get("label").lower()))

        search = self.parse("/services/rest/?method=flickr.photos.search&per_page=" + hostile)
        self.assertEqual(search.find("photos").get("perpage"), HOSTILE)

        unknown = self.parse("/services/rest/?method=" + hostile)
        self.assertEqual(unknown.find("err").get("msg"), 'Method "%s" not found' % HOSTILE)

    def test_failure_envelopes_hold_code_and_message_as_given(self):
        cases = [
            ("rsp", lambda answer: (answer.find("err").get("code"), answer.find("err").get("msg"))),
            ("status", lambda answer: (answer.findtext("error"), answer.findtext("verbose"))),
        ]
        for envelope, read in cases:
            with self.subTest(envelope=envelope):
                self.route({"path": "/services/rest/", "envelope": envelope, "code": HOSTILE,
                            "msg": "x & " + HOSTILE})
                self.assertEqual(read(self.parse("/services/rest/")), (HOSTILE, "x & " + HOSTILE))

    def test_a_route_value_with_a_line_break_is_refused(self):
        for name in ("header", "cookie", "location", "reason"):
            with self.subTest(name=name):
                query = {"path": "/x", name: "Name: a\r\nInjected: b"}
                status, _ = self.service.fetch("POST", "/_control/route?" + urllib.parse.urlencode(query))
                self.assertEqual(status, 400)
        self.assertEqual(self.service.fetch("GET", "/x")[0], 404)


class StopsByItselfTest(unittest.TestCase):
    def test_stops_after_its_idle_time(self):
        service = Service("--idle", "1", "--lifetime", "0")
        self.addCleanup(service.close)
        # Requests, over either listener, keep it up past its idle time.
        for secure in (False, True, False, True, False):
            time.sleep(0.5)
            self.assertEqual(service.fetch("GET", "/photos/1000001_t.jpg", secure)[0], 200)
        self.assertEqual(service.process.wait(timeout=10), 0)

    def test_stops_once_its_parent_was_killed_outright(self):
        # The run command's case: the stand-in is its child; killed with SIGKILL, the parent cleans
        # nothing up, and it stays a zombie while nobody collects it.
        parent = subprocess.Popen(
            ["bash", "-c", '"$0" "$1" --parent $$ --idle 0 --lifetime 0 & wait', sys.executable, STANDIN],
            stdout=subprocess.PIPE)
        self.addCleanup(parent.stdout.close)
        self.addCleanup(lambda: parent.poll() is not None or parent.kill())
        url = urllib.parse.urlsplit(read_line(parent.stdout))
        self.assertEqual(url.hostname, "127.0.0.1")
        time.sleep(1.5)
        connection = http.client.HTTPConnection("127.0.0.1", url.port, timeout=10)
        connection.request("GET", "/services/rest/?method=flickr.photos.search")
        answer = connection.getresponse()
        answer.read()
        connection.close()
        self.assertEqual(answer.status, 200)

        os.kill(parent.pid, signal.SIGKILL)
        # Only the stand-in still holds the pipe: its end is the stand-in's.
        self.assertTrue(ends_within(parent.stdout, 10))
        parent.wait()

    def test_stops_once_a_process_it_watches_ends(self):
        watched = subprocess.Popen(["sleep", "60"])
        self.addCleanup(lambda: watched.poll() is not None or watched.kill())
        service = Service("--parent", str(watched.pid), "--idle", "0", "--lifetime", "0")
        self.addCleanup(service.close)
        time.sleep(1.5)
        self.assertIsNone(service.process.poll())
        watched.kill()
        watched.wait()
        self.assertEqual(service.process.wait(timeout=10), 0)


if __name__ == "__main__":
    CERTIFICATES = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
