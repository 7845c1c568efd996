"""Photos made for a test: smooth colour fields (so encoders work as on real
photos), optionally with a GPS position in their EXIF data."""

import os
import shutil
import subprocess


def make_photo(path, width=2400, height=1600, gps=False, seed=1):
    base = path + ".parts"
    os.makedirs(base, exist_ok=True)
    bands = []
    for i, cell in enumerate((200, 300, 150)):
        band = os.path.join(base, f"{i}.v")
        subprocess.run(["vips", "perlin", band, str(width), str(height), "--cell-size", str(cell), "--uchar",
                        "--seed", str(seed * 3 + i)], check=True)
        bands.append(band)
    subprocess.run(["vips", "bandjoin", " ".join(bands), path + "[Q=85]"], check=True)
    shutil.rmtree(base)
    if gps:
        subprocess.run(["exiftool", "-q", "-overwrite_original", "-GPSLatitude=48.137", "-GPSLatitudeRef=N",
                        "-GPSLongitude=11.575", "-GPSLongitudeRef=E", "-Artist=Test Person", path], check=True)
    return path


def make_photos(folder, count, prefix="photo", **kwargs):
    """`count` photos in `folder`; the first is made, the others are copies of it
    under their own names (conversion does not care that the pixels repeat)."""
    os.makedirs(folder, exist_ok=True)
    first = make_photo(os.path.join(folder, f"{prefix}-01.jpg"), **kwargs)
    paths = [first]
    for i in range(2, count + 1):
        path = os.path.join(folder, f"{prefix}-{i:02d}.jpg")
        shutil.copyfile(first, path)
        paths.append(path)
    return paths


def image_size(path):
    """(width, height) as libvips reads the file; None when it cannot."""
    result = subprocess.run(["vipsheader", "-f", "width", path], capture_output=True, text=True)
    height = subprocess.run(["vipsheader", "-f", "height", path], capture_output=True, text=True)
    if result.returncode != 0 or height.returncode != 0:
        return None
    return int(result.stdout), int(height.stdout)


def exif_value(path, tag):
    result = subprocess.run(["exiftool", "-s3", f"-{tag}", path], capture_output=True, text=True, check=True)
    return result.stdout.strip()


def temporaries(folder):
    """The atomic writer's hidden temporaries left anywhere below `folder`."""
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.join(root, n) for n in names if n.startswith(".") and ".marrowvane-" in n]
    return found
