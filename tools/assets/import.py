#!/usr/bin/env python3
"""Imports the game's art, sound and music from free Debian packages (`make assets`).

Each package named in tools/assets/picks.json is fetched with `apt-get download` into a
temporary folder and unpacked there with `dpkg-deb` (nothing is installed). Only the
files picked are taken; each one's licence is looked up in the package's machine-readable
copyright file, and a file whose licence is not one a game may ship (see ALLOWED) stops the
import. Textures and model skins are scaled by asset_texconv (built from
tools/assets/texconv.cpp); sounds, music and models (md2 with their .anm and .tag files) are
copied unchanged, but for sounds recorded as WAV, which are encoded to Vorbis with the
encoder of the package picks.json names under "tools" (unpacked the same way, run from the
temporary folder). Writes data/textures/, data/sounds/, data/music/, data/models/ and
data/CREDITS.md, and puts the new clips into the asset manifest.

Icons (weapons, coins, vehicles) come from the npm package named under "icons" in
picks.json, fetched with `npm pack` into the temporary folder: each picked icon's path is
drawn white on a transparent square and rasterised to PNG with rsvg-convert (from
librsvg2-bin, fetched like the other packages when it is not installed), into data/icons/.
`--icons` redoes only the icons and their part of data/CREDITS.md.

Run: make assets   (or python3 tools/assets/import.py --texconv build/release/asset_texconv)
"""

import argparse
import fnmatch
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(REPO, "data")
sys.path.insert(0, os.path.join(REPO, "tools", "scenegen"))
from ui import add_to_manifest  # noqa: E402

# Licences whose terms let a game ship and adapt the work (no non-commercial or
# no-derivatives clauses).
ALLOWED = {"GPL-2", "GPL-2+", "GPL-3", "GPL-3+", "CC-BY-3.0", "CC-BY-4.0", "CC-BY-SA-3.0",
           "CC-BY-SA-3.0+", "CC-BY-SA-4.0", "CC0-1.0", "public-domain"}
# The game ships each licence's full text: licenses/<name>, a trailing "+" read as version N.
LICENCE_TEXTS = os.path.join(REPO, "licenses")


def shippable(licence):
    return licence in ALLOWED and os.path.isfile(os.path.join(LICENCE_TEXTS, licence.rstrip("+")))


OUT_DIRS = {"textures": "textures", "sounds": "sounds", "music": "music", "models": "models"}
PICTURES = (".png", ".jpg", ".tga")


def parse_copyright(text):
    """The Files stanzas of a DEP-5 copyright file: (patterns, copyright, licence)."""
    stanzas, current, key = [], {}, None
    for line in text.splitlines() + [""]:
        if not line.strip():
            if "Files" in current:
                stanzas.append((current["Files"].split(), " ".join(current.get("Copyright", "").split()),
                                current.get("License", "").split("\n")[0].strip()))
            current, key = {}, None
            continue
        if line[0] in " \t":
            if key in ("Files", "Copyright"):
                current[key] += "\n" + line.strip()
            continue
        key, _, value = line.partition(":")
        current[key] = value.strip()
    return stanzas


def licence_of(stanzas, path):
    """The last stanza whose pattern matches wins, as DEP-5 says."""
    found = None
    for patterns, holder, licence in stanzas:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            found = (holder, licence)
    return found


def ogg_seconds(path):
    """Length of a Vorbis file: the last page's granule position over the sample rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"OggS" or data[29:35] != b"vorbis":
        raise ValueError(path + " is not an Ogg Vorbis file")
    rate = struct.unpack_from("<I", data, 40)[0]
    last = data.rfind(b"OggS")
    granule = struct.unpack_from("<q", data, last + 6)[0]
    return round(granule / rate, 2)


class Package:
    def __init__(self, name, spec, workdir):
        self.name, self.spec = name, spec
        self.dir = os.path.join(workdir, name)
        os.makedirs(self.dir)
        subprocess.run(["apt-get", "download", name], cwd=self.dir, check=True,
                       stdout=subprocess.DEVNULL)
        deb = next(f for f in os.listdir(self.dir) if f.endswith(".deb"))
        self.deb = os.path.join(self.dir, deb)
        self.version = subprocess.run(["dpkg-deb", "-f", self.deb, "Version"], check=True,
                                      capture_output=True, text=True).stdout.strip()
        self.root = os.path.join(self.dir, "root")
        os.makedirs(self.root)

    def unpack(self, members):
        """Unpacks only `members` (paths inside the package) and the copyright file."""
        wanted = ["./usr/share/doc/%s/copyright" % self.name] + ["./" + m for m in members]
        tar = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", self.deb], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", self.root, "--wildcards"] + wanted, stdin=tar.stdout,
                       check=True)
        tar.wait()
        with open(os.path.join(self.root, "usr/share/doc", self.name, "copyright")) as f:
            self.stanzas = parse_copyright(f.read())

    def fetch(self, inner, out):
        """Writes the package's file `inner` to `out`; returns the path its licence is under."""
        if "archive" in self.spec:
            with zipfile.ZipFile(os.path.join(self.root, self.spec["archive"])) as z:
                with z.open(inner) as src, open(out, "wb") as dst:
                    shutil.copyfileobj(src, dst)
        else:
            shutil.copyfile(os.path.join(self.root, self.spec["root"], inner), out)
        return self.spec["licensed_as"] + inner


ICON_SECTION = "## Icons"
OWN_SECTION = "## The game's own work"


def rsvg_convert(work):
    """The rsvg-convert program: installed, or unpacked from librsvg2-bin into `work`."""
    found = shutil.which("rsvg-convert")
    if found:
        return found
    where = os.path.join(work, "librsvg2-bin")
    os.makedirs(where)
    subprocess.run(["apt-get", "download", "librsvg2-bin"], cwd=where, check=True,
                   stdout=subprocess.DEVNULL)
    deb = next(f for f in os.listdir(where) if f.endswith(".deb"))
    subprocess.run(["dpkg-deb", "-x", deb, "root"], cwd=where, check=True)
    return os.path.join(where, "root", "usr", "bin", "rsvg-convert")


def import_icons(spec, work):
    """Rasterises the picked icons into data/icons/; their credit rows and manifest entries."""
    where = os.path.join(work, "npm")
    os.makedirs(where)
    tgz = subprocess.run(["npm", "pack", "--silent", spec["package"]], cwd=where, check=True,
                         capture_output=True, text=True).stdout.strip().splitlines()[-1]
    subprocess.run(["tar", "-xzf", tgz], cwd=where, check=True)
    root = os.path.join(where, "package")
    with open(os.path.join(root, "icons.json")) as f:
        pack = json.load(f)
    with open(os.path.join(root, "info.json")) as f:
        info = json.load(f)
    with open(os.path.join(root, "package.json")) as f:
        version = json.load(f)["version"]
    licence = info["license"]["spdx"]
    if not shippable(licence):
        sys.exit("icons not imported, licence not allowed in the game or without its text in "
                 "licenses/: " + licence)
    author = "%s (%s)" % (info["author"]["name"], info["author"]["url"])
    rsvg = rsvg_convert(work)
    out_dir = os.path.join(DATA, "icons")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    size, box = spec["size"], pack.get("width", 512)
    rows, sprites = [], {}
    for icon, dest in spec["picks"]:
        body = pack["icons"][icon]["body"].replace("currentColor", "#ffffff")
        svg = os.path.join(where, icon + ".svg")
        with open(svg, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">%s</svg>'
                    % (box, box, body))
        out = os.path.join(out_dir, dest + ".png")
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", out, svg], check=True)
        rows.append(("icons/%s.png" % dest, author, licence, spec["package"], version,
                     "icons.json: " + icon))
        # White shapes: the scenes tint them.
        sprites["sprites/icons/" + dest] = {"type": "Sprite", "color": [1.0, 1.0, 1.0, 1.0],
                                            "file": "icons/%s.png" % dest}
    return rows, sprites


def icon_lines(rows):
    lines = [ICON_SECTION, "",
             "Icons rasterised at import from the npm package named; each keeps its licence.", "",
             "| File | Author | Licence | Package (version) | Original icon |",
             "| --- | --- | --- | --- | --- |"]
    for path, holder, licence, pkg, version, inner in sorted(rows):
        lines.append("| data/%s | %s | %s | %s (%s) | %s |" % (path, holder, licence, pkg, version,
                                                             inner))
    return lines + [""]


def icons_only(picks):
    """Redoes the icons and splices their section into the credits already written."""
    work = tempfile.mkdtemp(prefix="downtown-icons-")
    try:
        rows, sprites = import_icons(picks["icons"], work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    path = os.path.join(DATA, "CREDITS.md")
    with open(path) as f:
        text = f.read()
    start = text.find(ICON_SECTION)
    start = text.index(OWN_SECTION) if start < 0 else start
    text = text[:start] + "\n".join(icon_lines(rows) + own_lines()) + "\n"
    with open(path, "w") as f:
        f.write(text)
    add_to_manifest(sprites)
    print("%d icons imported into data/icons/" % len(rows))
def encoder(picks, work):
    """The Vorbis encoder, unpacked from its package into the temporary folder."""
    name, inner = picks["tools"]["oggenc"]
    pkg = Package(name, {"root": ""}, work)
    pkg.unpack([inner])
    return os.path.join(pkg.root, inner)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--texconv", help="path of the asset_texconv program")
    ap.add_argument("--icons", action="store_true", help="import only the icons")
    args = ap.parse_args()
    with open(os.path.join(HERE, "picks.json")) as f:
        picks = json.load(f)
    if args.icons:
        icons_only(picks)
        return
    if not args.texconv:
        ap.error("--texconv is needed to import the textures")

    work = tempfile.mkdtemp(prefix="downtown-assets-")
    try:
        wanted = {}
        for kind in OUT_DIRS:
            for name, *_ in picks[kind]:
                wanted.setdefault(name, set())
        packages = {}
        for name in sorted(wanted):
            spec = picks["packages"][name]
            pkg = Package(name, spec, work)
            pkg.unpack([spec["archive"]] if "archive" in spec else
                       sorted({spec["root"] + inner for kind in OUT_DIRS
                               for n, inner, *_ in picks[kind] if n == name}))
            packages[name] = pkg

        oggenc = None
        if any(inner.endswith(".wav") for _, inner, *_ in picks["sounds"]):
            oggenc = encoder(picks, work)

        for sub in OUT_DIRS.values():
            shutil.rmtree(os.path.join(DATA, sub), ignore_errors=True)
        credits, clips, failures = [], {}, []
        for kind, sub in OUT_DIRS.items():
            for entry in picks[kind]:
                name, inner, dest = entry[:3]
                pkg = packages[name]
                out = os.path.join(DATA, sub, dest)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                raw = os.path.join(work, "raw" + os.path.splitext(inner)[1])
                licensed_as = pkg.fetch(inner, raw)
                found = licence_of(pkg.stanzas, licensed_as)
                if not found or not shippable(found[1]):
                    failures.append("%s (%s): licence %s" % (inner, name, found[1] if found else "unknown"))
                    continue
                if kind == "textures" or (kind == "models" and inner.endswith(PICTURES)):
                    subprocess.run([args.texconv, raw, out, str(entry[3])], check=True)
                elif kind == "models":
                    shutil.copyfile(raw, out)
                else:
                    if inner.endswith(".wav"):
                        subprocess.run([oggenc, "-Q", "-q", "4", "-o", out, raw], check=True)
                    else:
                        shutil.copyfile(raw, out)
                    clip = ("music/" if kind == "music" else "sounds/") + os.path.splitext(dest)[0]
                    clips[clip] = dict(entry[3] if len(entry) > 3 else {}, length=ogg_seconds(out))
                credits.append((sub + "/" + dest, found[0], found[1], name, pkg.version, inner))
        if failures:
            sys.exit("not imported, licence not allowed in the game:\n  " + "\n  ".join(failures))
        icon_rows, icon_sprites = import_icons(picks["icons"], work)
        add_to_manifest(icon_sprites)
        write_credits(credits, icon_rows)
        write_model_notes(picks.get("model_notes", {}))
        add_clips(clips)
        print("%d files imported into data/" % len(credits))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def write_credits(rows, icon_rows):
    lines = ["# Credits of the game's art, sound and music", "",
             "The game's code is under the GNU General Public License, version 3 or later (see",
             "LICENSE). Every file listed here keeps its own licence, as its authors gave it; the",
             "full text of each licence named here is in licenses/ (installed beside this file), and",
             "the copyright file of the Debian package each file comes from",
             "(/usr/share/doc/PACKAGE/copyright) says more. Generated by `make assets` (tools/assets/).",
             "",
             "| File | Author | Licence | Package (version) | Original file |",
             "| --- | --- | --- | --- | --- |"]
    for path, holder, licence, pkg, version, inner in sorted(rows):
        lines.append("| data/%s | %s | %s | %s (%s) | %s |" % (path, holder.replace("|", "/"),
                                                             licence, pkg, version, inner))
    lines += [""] + icon_lines(icon_rows) + own_lines()
    with open(os.path.join(DATA, "CREDITS.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def own_lines():
    lines = [OWN_SECTION, "",
             "Drawn by this game's developers, under the game's licence (GPL-3.0-or-later):", ""]
    return lines + ["- data/sprites/%s: drawn by tools/scenegen/%s" % (rel, drawn_by(rel))
                    for rel in own_sprites()]


def write_model_notes(notes):
    """data/models/README.md: which model is which, for the code that places them."""
    lines = ["# Models", "",
             "Vertex-animated md2 models with their skins (.jpg), clip tables (.anm) and",
             "attachment points (.tag), imported by `make assets`; credits in data/CREDITS.md.",
             "Units: about 27 to the metre for people (templates scale them by 0.037); +x of",
             "the file is forward, +z up (the loader turns them into the game's axes).", "",
             "| Model | What it is |", "| --- | --- |"]
    lines += ["| %s.md2 | %s |" % (name, text) for name, text in sorted(notes.items())]
    with open(os.path.join(DATA, "models", "README.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def own_sprites():
    """The HUD pictures the scene generators draw themselves, as paths under data/sprites."""
    root = os.path.join(DATA, "sprites")
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, _, names in os.walk(root) for n in names if n.endswith(".png"))


def drawn_by(rel):
    """The generator that draws a picture of our own: the speakers' portraits come with the
    story dialogs, the rest with the HUD sprites."""
    return "story.py" if rel.startswith("portraits" + os.sep) else "sprites.py"


def add_clips(records):
    """Clips the game has no entry for yet get one with the recording's length; existing
    entries keep theirs (their timing is part of the game, the recording only sounds)."""
    add_to_manifest({name: dict({"type": "AudioClip"}, **record) for name, record in records.items()})


if __name__ == "__main__":
    try:
        main()
    except FileNotFoundError as e:
        # Mostly a tool the import runs that is not installed: say which, not a traceback.
        sys.exit("import.py: %s: %s (scripts/install-deps.sh assets installs the tools it runs)"
                 % (e.filename, e.strerror))
