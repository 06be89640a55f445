#!/usr/bin/env python3
"""release_zip.py ARCHIVE BASE NAME

Writes the folder BASE/NAME into the zip file ARCHIVE, reproducibly: entries
sorted by name, each with the time of SOURCE_DATE_EPOCH, the mode of the
file (0755 for programs, 0644 for the rest) and no other attributes, so that
the same files give the same bytes."""
import os
import sys
import time
import zipfile


def main():
    archive, base, name = sys.argv[1:4]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # A zip file holds local time from 1980 on.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    paths = []
    for folder, dirs, files in os.walk(os.path.join(base, name)):
        dirs.sort()
        for f in files:
            paths.append(os.path.join(folder, f))
    with zipfile.ZipFile(archive, "w") as z:
        top = zipfile.ZipInfo(name + "/", date_time=stamp)
        top.external_attr = (0o40755 << 16) | 0x10
        z.writestr(top, b"")
        for path in sorted(paths):
            info = zipfile.ZipInfo(os.path.relpath(path, base), date_time=stamp)
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode counts
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
