#!/usr/bin/env bash
# Renders the artwork once; the PNG and ICO files are committed so the build needs no rasteriser.
# Needs rsvg-convert (librsvg2-bin) and python3.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 200 brenvo_logo.svg -o ../logo_col_resize.png
rsvg-convert -w 64 -h 64 brenvo_mark.svg -o ../brenvo_short.png
for size in 16 32 48 256; do rsvg-convert -w $size -h $size brenvo_mark.svg -o "$tmp/$size.png"; done
# An ICO holding the four sizes as PNG images.
python3 - "$tmp" ../brenvo.ico <<'PY'
import struct, sys
folder, target = sys.argv[1], sys.argv[2]
sizes = [16, 32, 48, 256]
images = [open(f"{folder}/{s}.png", "rb").read() for s in sizes]
out = struct.pack("<HHH", 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for size, image in zip(sizes, images):
    out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
open(target, "wb").write(out + b"".join(images))
PY
