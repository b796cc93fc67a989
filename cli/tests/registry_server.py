"""A registry server for the remote registry tests, on 127.0.0.1 only.

Prints its port on the first line of standard output, then serves until standard input closes
or 60 seconds have passed, whichever comes first.

  GET /<path>                    the file below --root, else 404
  GET /status/<code>             that status with a short body
  GET /status/<code>/big         that status with a body far over the client's limit
  GET /redirect/<n>/<path>       a chain of n redirects (n >= 1) ending at /<path>
  GET /moved/<url>               one redirect to the absolute <url>
  GET /raw/<name>                a reply that is not HTTP (see RAW_REPLIES), then the end
  GET /echo/<anything>           the request target as the body
  GET /sized/<n>                 n bytes, with Content-Length
  GET /sized/<n>/unannounced     n bytes, without Content-Length, ended by closing
  GET http://...                 (as a proxy) "proxied " and the request target
"""

import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading

LIFETIME_SECONDS = 60
CHUNK = b"x" * 65536
RAW_REPLIES = {
    "bad-status-line": b"HTTP/1.1 abc\r\n\r\nbody",
    "not-http": b"NOT HTTP AT ALL\r\n",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, length=True, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self, status, size, length):
        self.send_response(status)
        if length:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        while size > 0:
            part = CHUNK[: min(size, len(CHUNK))]
            self.wfile.write(part)
            size -= len(part)

    def do_GET(self):
        target = self.path
        parts = target.split("/")
        try:
            if target.startswith("http://"):
                self.reply(200, b"proxied " + target.encode())
            elif target.startswith("/echo/"):
                self.reply(200, target.encode())
            elif target.startswith("/status/"):
                code = int(parts[2])
                if len(parts) > 3 and parts[3] == "big":
                    self.stream(code, 4 * 10485760, length=False)
                else:
                    self.reply(code, b"status body")
            elif target.startswith("/redirect/"):
                left = int(parts[2])
                rest = "/".join(parts[3:])
                location = f"/redirect/{left - 1}/{rest}" if left > 1 else "/" + rest
                self.reply(302, b"", headers=[("Location", location)])
            elif target.startswith("/moved/"):
                self.reply(302, b"", headers=[("Location", target[len("/moved/"):])])
            elif target.startswith("/raw/"):
                self.close_connection = True
                self.wfile.write(RAW_REPLIES[parts[2]])
            elif target.startswith("/sized/"):
                announced = not (len(parts) > 3 and parts[3] == "unannounced")
                self.close_connection = True
                self.stream(200, int(parts[2]), length=announced)
            else:
                self.serve_file(target)
        except (BrokenPipeError, ConnectionResetError):
            # The client stops reading once it has seen enough.
            self.close_connection = True

    def serve_file(self, target):
        root = os.path.realpath(self.server.root)
        path = os.path.realpath(os.path.join(root, target.lstrip("/")))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            self.reply(404, b"not found")
            return
        with open(path, "rb") as f:
            self.reply(200, f.read())


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, root, tls):
        super().__init__(("127.0.0.1", 0), Handler)
        self.root = root
        self.tls = tls

    def get_request(self):
        sock, address = super().get_request()
        if self.tls is not None:
            # The handshake happens on the handler's thread, at its first read.
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        # Failed handshakes and dropped connections are what some tests are about.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    tls = None
    if args.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.minimum_version = ssl.TLSVersion.TLSv1_2
        tls.load_cert_chain(args.cert, args.key)

    server = Server(args.root, tls)
    print(server.server_address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
