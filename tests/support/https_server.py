#!/usr/bin/env python3
"""A small HTTPS file server for the updater tests.

Serves the files of ROOT on 127.0.0.1 at a free port and prints "PORT <n>" once listening.
GET /<name>            the file, with its Content-Length (404 when missing)
GET /nolength/<name>   the file without a Content-Length; the body ends when the connection closes
GET /short/<name>      the whole file in chunks, with a "Content-Length: 1" beside them
GET /endless/<name>    the file's content over and over in chunks, without end or length, until
                       the client goes away
GET /trickle/<name>    the file with its Content-Length, one byte every 0.2 s (never silent long
                       enough for a transfer timeout), until the client goes away
"""
import argparse
import http.server
import os
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    root = "."

    def log_message(self, format, *args):  # keep the test output quiet
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        with_length = True
        short = False
        endless = False
        trickle = False
        if path.startswith("/trickle/"):
            path = path[len("/trickle"):]
            trickle = True
        elif path.startswith("/endless/"):
            path = path[len("/endless"):]
            endless = True
        elif path.startswith("/nolength/"):
            path = path[len("/nolength"):]
            with_length = False
        elif path.startswith("/short/"):
            path = path[len("/short"):]
            short = True
        name = os.path.basename(path)
        full = os.path.join(self.root, name)
        if not name or not os.path.isfile(full):
            self.send_error(404)
            return
        with open(full, "rb") as f:
            body = f.read()
        if endless:
            self.send_endless(body)
            return
        if trickle:
            self.send_trickle(body)
            return
        if short:
            self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if short:
            self.send_header("Content-Length", "1")
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            for i in range(0, len(body), 4096):
                piece = body[i:i + 4096]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
            return
        if with_length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        # Several writes, so the client sees the body arrive in pieces.
        step = 4096
        for i in range(0, len(body), step):
            self.wfile.write(body[i:i + step])
            self.wfile.flush()

    def send_trickle(self, body):
        self.close_connection = True
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(0.2)
        except OSError:  # the client went away
            pass

    def send_endless(self, body):
        self.protocol_version = "HTTP/1.1"
        self.close_connection = True
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        piece = body or b"\0"
        block = piece * max(1, 65536 // len(piece))
        frame = b"%x\r\n%s\r\n" % (len(block), block)
        try:
            while True:
                self.wfile.write(frame)
        except OSError:  # the client went away
            pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):  # a client that went away mid-answer
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()

    Handler.root = args.root
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
