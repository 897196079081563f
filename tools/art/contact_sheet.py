#!/usr/bin/env python3
"""Puts the preview pictures of build/art-previews/ side by side, front and rear of each model a
row, into build/art-previews/sheet.png (half size), to look over every model at once."""
import os
import sys

from PIL import Image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/art-previews"
    names = sorted({f.rsplit("_", 1)[0] for f in os.listdir(folder)
                    if f.endswith(("_front.png", "_rear.png"))})
    if not names:
        return
    first = Image.open(os.path.join(folder, names[0] + "_front.png"))
    w, h = first.size[0] // 2, first.size[1] // 2
    sheet = Image.new("RGB", (2 * w, h * len(names)))
    for row, name in enumerate(names):
        for col, view in enumerate(("front", "rear")):
            path = os.path.join(folder, "%s_%s.png" % (name, view))
            if os.path.exists(path):
                sheet.paste(Image.open(path).resize((w, h)), (col * w, row * h))
    sheet.save(os.path.join(folder, "sheet.png"))
    print("wrote", os.path.join(folder, "sheet.png"))


if __name__ == "__main__":
    main()
