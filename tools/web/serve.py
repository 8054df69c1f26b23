#!/usr/bin/env python3
"""Serves the built page as a web host should: the page, its code and its
packed pictures and fonts gzipped for a browser that asks for it, and every
file checked again with the server before a cached copy is used, so a new
build is never played from a stale cache.

    python3 tools/web/serve.py [SITE] [PORT]     (default build-web/site 8000)
"""
import gzip
import http.server
import os
import sys

COMPRESSED = {".html", ".js", ".wasm", ".data"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".ogg": "audio/ogg", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (wants_gzip and os.path.splitext(path)[1] in COMPRESSED and os.path.isfile(path)):
            super().do_GET()
            return
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 9)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


if __name__ == "__main__":
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    handler = lambda *args: Handler(*args, directory=site)
    print(f"Serving {site} at http://127.0.0.1:{port}/")
    http.server.ThreadingHTTPServer(("127.0.0.1", port), handler).serve_forever()
