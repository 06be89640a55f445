#!/usr/bin/env python3
"""Serves a folder (default build/web) on 127.0.0.1 with the headers that make
a page cross-origin isolated, so that the threaded engine (SharedArrayBuffer)
can run in it. Python's standard library only.

    python3 web/serve.py [--port N] [--dir DIR] [--no-isolation]

Port 0 picks a free port; the address served is printed on the first line,
"serving http://127.0.0.1:PORT/", so that a test can read it.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    isolation = True

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".json": "application/json",
        ".svg": "image/svg+xml",
    }

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--no-isolation", action="store_true",
                        help="leave out the cross-origin isolation headers")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()

    handler = functools.partial(Handler, directory=args.dir)
    Handler.isolation = not args.no_isolation
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.quiet = args.quiet
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
