"""The engine under test: its process in a scratch folder, its output read by
a thread into a queue, every line sent and received logged with milliseconds."""

import os
import queue
import subprocess
import threading
import time


class Engine:
    def __init__(self, path, folder, log):
        self.log = log
        self.t0 = time.time()
        self.err = open(os.path.join(folder, "stderr.txt"), "wb")
        self.p = subprocess.Popen([path], cwd=folder, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=self.err, bufsize=0,
                                  start_new_session=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        self.ended = False

    def ms(self):
        return int((time.time() - self.t0) * 1000)

    def read(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self.p.stdout.fileno(), 65536)
            except OSError:
                chunk = b""
            if not chunk:
                if buf:
                    self.lines.put(buf.decode(errors="replace"))
                self.lines.put(None)
                return
            buf += chunk
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                self.lines.put(line.decode(errors="replace").rstrip("\r"))

    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        self.log.append("%7d > %r" % (self.ms(), data))
        try:
            self.p.stdin.write(data)
            self.p.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def next_line(self, timeout):
        """The next output line, or None at its end, or "" on timeout."""
        if self.ended:
            return None
        try:
            line = self.lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            return ""
        if line is None:
            self.ended = True
            return None
        self.log.append("%7d < %s" % (self.ms(), line))
        return line

    def close_input(self):
        try:
            self.p.stdin.close()
        except OSError:
            pass

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait()
        self.err.close()
