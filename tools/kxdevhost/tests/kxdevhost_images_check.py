"""The image services' lists as Pillow reads them from kxdevhost --images dump: a 48 x 16
strip gives three 16 x 16 images and the same three stretched to 32 x 32, in step, each
square in its colour with the grey mask colour of its corner made transparent."""
import os

from PIL import Image

from kxcheck import Checks, run, temp_dir

checks = Checks()
with temp_dir() as folder:
    path = os.path.join(folder, "lists.bmp")
    _, out = run("kxdevhost", "--images", "strip", "48", "16", "--images", "count", "--images", "dump", path)
    checks.equal("answers", out.splitlines(), ["0x00000000 0", "small 3 large 3", ""])
    with Image.open(path) as image:
        checks.equal("size", image.size, (96, 48))
        pixels = image.convert("RGB")
        colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]
        for i, colour in enumerate(colours):
            checks.equal(f"small image {i}", pixels.getpixel((i * 16 + 8, 8)), colour)
            checks.equal(f"large image {i}", pixels.getpixel((i * 32 + 16, 16 + 16)), colour)
            # The grey corner is masked out: the white under the list shows.
            checks.equal(f"small corner {i}", pixels.getpixel((i * 16, 0)), (255, 255, 255))
checks.done()
