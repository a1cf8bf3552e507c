#!/usr/bin/env python3
"""Imports the game's art, sound and music from free Debian packages (`make assets`).

Each package named in tools/assets/picks.json is fetched with `apt-get download` into the
cache folder (build/asset-cache, or --cache / DOWNTOWN_ASSET_CACHE), where it stays: a second
run fetches nothing. Before fetching, the import says how much it will download. Packages are
unpacked with `dpkg-deb` into a temporary folder (nothing is installed). Only the files
picked are taken; each one's licence and holders are looked up in the package's
machine-readable copyright file (the last matching stanza wins), and a file whose licence is
not one a game may ship (see ALLOWED) stops the import. Textures and model skins are scaled
by asset_texconv (built from tools/assets/texconv.cpp); sounds, music and models (md2 with
their .anm and .tag files) are copied unchanged, but for sounds recorded as WAV, which are
encoded to Vorbis with the encoder of the package picks.json names under "tools" (unpacked
the same way, run from the temporary folder) with a fixed stream serial, so that every run
writes the same bytes. Writes data/textures/, data/sounds/, data/music/, data/models/,
data/CREDITS.md (author, licence and changes per file) and licenses/SOURCES.md (where the
unchanged originals of the converted GPL files lie), and puts the new clips into the asset
manifest.

Icons (weapons, coins, vehicles) come from the npm package and version named under "icons"
in picks.json, fetched with `npm pack` into the cache: each picked icon's path is drawn white
on a transparent square and rasterised to PNG with rsvg-convert (from librsvg2-bin, fetched
like the other packages when it is not installed), into data/icons/. `--icons` redoes only
the icons and their part of data/CREDITS.md.

Run: make assets   (or python3 tools/assets/import.py --texconv build/release/asset_texconv)
"""

import argparse
import fnmatch
import hashlib
import json
import os
import shutil
import struct
import zlib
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
# Where the downloaded packages stay between runs (--cache or DOWNTOWN_ASSET_CACHE moves it).
CACHE = os.path.join(REPO, "build", "asset-cache")


def shippable(licence):
    return licence in ALLOWED and os.path.isfile(os.path.join(LICENCE_TEXTS, licence.rstrip("+")))


OUT_DIRS = {"textures": "textures", "sounds": "sounds", "music": "music", "models": "models"}
PICTURES = (".png", ".jpg", ".tga")


def parse_copyright(text):
    """The Files stanzas of a DEP-5 copyright file: (patterns, holders, licence), holders one
    per line as the file gives them; and the header's Source field (the upstream address)."""
    stanzas, current, key, source = [], {}, None, ""
    for line in text.splitlines() + [""]:
        if not line.strip():
            if "Files" in current:
                holders = [h.strip() for h in current.get("Copyright", "").split("\n") if h.strip()]
                stanzas.append((current["Files"].split(), holders,
                                current.get("License", "").split("\n")[0].strip()))
            elif "Format" in current:
                source = current.get("Source", "").split("\n")[0].strip()
            current, key = {}, None
            continue
        if line[0] in " \t":
            if key in ("Files", "Copyright", "Source"):
                current[key] += "\n" + line.strip()
            continue
        key, _, value = line.partition(":")
        current[key] = value.strip()
    return stanzas, source


def licence_of(stanzas, path):
    """The last stanza whose pattern matches wins, as DEP-5 says: (holders, licence)."""
    found = None
    for patterns, holders, licence in stanzas:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            found = (holders, licence)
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


def mib(n):
    return "%.1f MiB" % (n / 1048576)


class Cache:
    """Downloaded packages are kept in one folder, so a second run fetches nothing: a Debian
    package by its file name with its size and checksum checked, the npm package by name and
    the version picks.json pins."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.fetched = 0
        self.checked = set()  # files whose checksum matched once this run

    def plan(self, debs, npm):
        """Says what will be downloaded before anything is; returns the Debian packages'
        (name, file, size, sha256) in the order they are fetched."""
        wanted, missing = [], 0
        for name in debs:
            out = subprocess.run(["apt-get", "download", "--print-uris", name], check=True,
                                 capture_output=True, text=True).stdout.split()
            # 'URI' FILE SIZE SHA256:DIGEST
            entry = (name, out[1], int(out[2]), out[3].partition(":")[2])
            size = entry[2]
            wanted.append(entry)
            if not self.have(entry):
                missing += size
        npm_missing = not os.path.isfile(self.npm_path(npm))
        print("make assets: %d Debian packages (%s), %s already in %s; %s to download%s"
              % (len(wanted), mib(sum(w[2] for w in wanted)), mib(sum(w[2] for w in wanted) - missing),
                 self.folder, mib(missing),
                 ", and the npm package %s@%s" % (npm["package"], npm["version"]) if npm_missing else ""),
              flush=True)
        return wanted

    def have(self, entry):
        path = os.path.join(self.folder, entry[1])
        if not os.path.isfile(path) or os.path.getsize(path) != entry[2]:
            return False
        if entry in self.checked:
            return True
        digest = hashlib.sha256()
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        if digest.hexdigest() != entry[3]:
            return False
        self.checked.add(entry)
        return True

    def deb(self, entry, n, total):
        """The cached .deb of `entry`, fetched with apt-get first when it is not there yet."""
        name, file, size = entry[:3]
        path = os.path.join(self.folder, file)
        if self.have(entry):
            print("package %d of %d: %s (%s), in the cache" % (n, total, name, mib(size)), flush=True)
            return path
        print("package %d of %d: %s, fetching %s ..." % (n, total, name, mib(size)), flush=True)
        # A broken earlier download is fetched again whole.
        if os.path.exists(path):
            os.remove(path)
        subprocess.run(["apt-get", "download", "-q", name], cwd=self.folder, check=True,
                       stdout=subprocess.DEVNULL)
        if not self.have(entry):
            sys.exit("import.py: %s does not match the checksum apt gave" % path)
        self.fetched += size
        print("  %s fetched so far" % mib(self.fetched), flush=True)
        return path

    def npm_path(self, spec):
        return os.path.join(self.folder, "npm", "%s-%s.tgz" % (spec["package"].replace("/", "_"),
                                                             spec["version"]))

    def npm(self, spec):
        path = self.npm_path(spec)
        if os.path.isfile(path):
            print("npm package %s@%s, in the cache" % (spec["package"], spec["version"]), flush=True)
            return path
        where = os.path.dirname(path)
        os.makedirs(where, exist_ok=True)
        tgz = subprocess.run(["npm", "pack", "--silent", "%s@%s" % (spec["package"], spec["version"])],
                             cwd=where, check=True, capture_output=True,
                             text=True).stdout.strip().splitlines()[-1]
        os.replace(os.path.join(where, tgz), path)
        self.fetched += os.path.getsize(path)
        print("npm package %s@%s fetched (%s); %s fetched so far"
              % (spec["package"], spec["version"], mib(os.path.getsize(path)), mib(self.fetched)),
              flush=True)
        return path


class Package:
    def __init__(self, name, spec, deb, workdir):
        self.name, self.spec, self.deb = name, spec, deb
        self.dir = os.path.join(workdir, name)
        os.makedirs(self.dir)
        fields = subprocess.run(["dpkg-deb", "-f", deb, "Version", "Source"], check=True,
                                capture_output=True, text=True).stdout
        info = dict(line.partition(": ")[::2] for line in fields.splitlines())
        self.version = info["Version"].strip()
        # "Source: name (version)" when the source's version differs; no field: same name.
        source = info.get("Source", "").split()
        self.source = source[0] if source else name
        self.source_version = source[1].strip("()") if len(source) > 1 else self.version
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
            self.stanzas, self.upstream = parse_copyright(f.read())

    def fetch(self, inner, out):
        """Writes the package's file `inner` to `out`; returns the path its licence is under."""
        if "archive" in self.spec:
            with zipfile.ZipFile(os.path.join(self.root, self.spec["archive"])) as z:
                with z.open(inner) as src, open(out, "wb") as dst:
                    shutil.copyfileobj(src, dst)
        else:
            shutil.copyfile(os.path.join(self.root, self.spec["root"], inner), out)
        return self.spec["licensed_as"] + inner

    def where(self, inner):
        """Where `inner` lies in the installed package, for a reader who looks it up."""
        if "archive" in self.spec:
            return "/%s, member %s" % (self.spec["archive"], inner)
        return "/" + self.spec["root"] + inner


ICON_SECTION = "## Icons"
HOLDER_SECTION = "## Holder lists"
OWN_SECTION = "## The game's own work"
# A holder list longer than this is a package's list for a whole group of files: it is
# written once under HOLDER_SECTION and the rows point to it.
SHORT_HOLDERS = 200


def rsvg_convert(cache, work):
    """The rsvg-convert program: installed, or unpacked from the cached librsvg2-bin."""
    found = shutil.which("rsvg-convert")
    if found:
        return found
    where = os.path.join(work, "librsvg2-bin")
    subprocess.run(["dpkg-deb", "-x", cache, where], check=True)
    return os.path.join(where, "usr", "bin", "rsvg-convert")


def import_icons(spec, tgz, rsvg, work):
    """Rasterises the picked icons into data/icons/; their credit rows and manifest entries."""
    where = os.path.join(work, "npm")
    os.makedirs(where)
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
    # The set asks for "Icons made by {author}": each icon's own author where picks.json
    # names one, the set's author where the package says no more.
    set_author = "%s (%s)" % (info["author"]["name"], info["author"]["url"])
    out_dir = os.path.join(DATA, "icons")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    size, box = spec["size"], pack.get("width", 512)
    rows, sprites = [], {}
    for icon, dest, *author in spec["picks"]:
        body = pack["icons"][icon]["body"].replace("currentColor", "#ffffff")
        svg = os.path.join(where, icon + ".svg")
        with open(svg, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">%s</svg>'
                    % (box, box, body))
        out = os.path.join(out_dir, dest + ".png")
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", out, svg], check=True)
        made_by = ("Icons made by %s, from %s" % (author[0], set_author) if author
                   else "%s; the package names no author per icon" % set_author)
        rows.append(("icons/%s.png" % dest, made_by, licence, spec["package"], version,
                     "icons.json: " + icon,
                     "path drawn white on a transparent square, rasterised to a %d px PNG" % size))
        # White shapes: the scenes tint them.
        sprites["sprites/icons/" + dest] = {"type": "Sprite", "color": [1.0, 1.0, 1.0, 1.0],
                                            "file": "icons/%s.png" % dest}
    print("icons: %d converted" % len(rows), flush=True)
    return rows, sprites


def icon_lines(rows):
    lines = [ICON_SECTION, "",
             "Icons rasterised at import from the npm package named; each keeps its licence.", "",
             "| File | Author | Licence | Package (version) | Original icon | Changes |",
             "| --- | --- | --- | --- | --- | --- |"]
    for path, holder, licence, pkg, version, inner, changes in sorted(rows):
        lines.append("| data/%s | %s | %s | %s (%s) | %s | %s |" % (path, holder, licence, pkg,
                                                                  version, inner, changes))
    return lines + [""]


def icons_only(picks, cache):
    """Redoes the icons and splices their section into the credits already written."""
    work = tempfile.mkdtemp(prefix="downtown-icons-")
    try:
        rsvg = shutil.which("rsvg-convert")
        if not rsvg:
            entry = cache.plan(["librsvg2-bin"], picks["icons"])[0]
            rsvg = rsvg_convert(cache.deb(entry, 1, 1), work)
        rows, sprites = import_icons(picks["icons"], cache.npm(picks["icons"]), rsvg, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    path = os.path.join(DATA, "CREDITS.md")
    with open(path) as f:
        text = f.read()
    start = text.find(ICON_SECTION)
    start = text.index(OWN_SECTION) if start < 0 else start
    end = text.find(HOLDER_SECTION)
    end = text.index(OWN_SECTION) if end < 0 else end
    text = text[:start] + "\n".join(icon_lines(rows)) + "\n" + text[end:]
    with open(path, "w") as f:
        f.write(text)
    add_to_manifest(sprites)
    print("%d icons imported into data/icons/" % len(rows))


def changes(kind, inner, dest, entry, picture):
    """What the import did to a file, as the credits say it for an adaptation."""
    src, out = os.path.splitext(inner)[1][1:].upper(), os.path.splitext(dest)[1][1:].upper()
    src, out = src.replace("JPG", "JPEG"), out.replace("JPG", "JPEG")
    if kind == "textures" or picture:
        how = "re-encoded as %s" % out if src == out else "converted from %s to %s" % (src, out)
        return "scaled to %d x %d px, %s" % (entry[3], entry[3], how)
    if inner.endswith(".wav"):
        return "converted from WAV to Ogg Vorbis (quality %s)" % VORBIS_QUALITY
    return "unchanged" if os.path.basename(inner) == os.path.basename(dest) else "unchanged, renamed"


def encoder(picks, debs, work):
    """The Vorbis encoder, unpacked from its cached package into the temporary folder."""
    name, inner = picks["tools"]["oggenc"]
    pkg = Package(name, {"root": ""}, debs[name], work)
    pkg.unpack([inner])
    return os.path.join(pkg.root, inner)


VORBIS_QUALITY = "4"


def serial_of(dest):
    """A fixed Ogg stream serial per file: oggenc picks a random one, and the import must
    write the same bytes every time."""
    return zlib.crc32(dest.encode()) & 0x7FFFFFFF


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--texconv", help="path of the asset_texconv program")
    ap.add_argument("--icons", action="store_true", help="import only the icons")
    ap.add_argument("--cache", default=os.environ.get("DOWNTOWN_ASSET_CACHE", CACHE),
                    help="folder that keeps the downloaded packages (default %(default)s)")
    args = ap.parse_args()
    with open(os.path.join(HERE, "picks.json")) as f:
        picks = json.load(f)
    cache = Cache(args.cache)
    if args.icons:
        icons_only(picks, cache)
        return
    if not args.texconv:
        ap.error("--texconv is needed to import the textures")

    names = sorted({name for kind in OUT_DIRS for name, *_ in picks[kind]})
    tools = []
    if any(inner.endswith(".wav") for _, inner, *_ in picks["sounds"]):
        tools.append(picks["tools"]["oggenc"][0])
    if not shutil.which("rsvg-convert"):
        tools.append("librsvg2-bin")
    plan = cache.plan(names + tools, picks["icons"])
    debs = {entry[0]: cache.deb(entry, n, len(plan)) for n, entry in enumerate(plan, 1)}
    tgz = cache.npm(picks["icons"])

    work = tempfile.mkdtemp(prefix="downtown-assets-")
    try:
        packages = {}
        for name in names:
            spec = picks["packages"][name]
            pkg = Package(name, spec, debs[name], work)
            pkg.unpack([spec["archive"]] if "archive" in spec else
                       sorted({spec["root"] + inner for kind in OUT_DIRS
                               for n, inner, *_ in picks[kind] if n == name}))
            packages[name] = pkg
        oggenc = encoder(picks, debs, work) if picks["tools"]["oggenc"][0] in debs else None
        rsvg = rsvg_convert(debs.get("librsvg2-bin"), work)

        for sub in OUT_DIRS.values():
            shutil.rmtree(os.path.join(DATA, sub), ignore_errors=True)
        credits, sources, clips, failures = [], [], {}, []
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
                picture = kind == "models" and inner.endswith(PICTURES)
                if kind == "textures" or picture:
                    subprocess.run([args.texconv, raw, out, str(entry[3])], check=True)
                elif kind == "models":
                    shutil.copyfile(raw, out)
                else:
                    if inner.endswith(".wav"):
                        subprocess.run([oggenc, "-Q", "-q", VORBIS_QUALITY, "--serial",
                                        str(serial_of(sub + "/" + dest)), "-o", out, raw], check=True)
                    else:
                        shutil.copyfile(raw, out)
                    clip = ("music/" if kind == "music" else "sounds/") + os.path.splitext(dest)[0]
                    clips[clip] = dict(entry[3] if len(entry) > 3 else {}, length=ogg_seconds(out))
                changed = changes(kind, inner, dest, entry, picture)
                credits.append((sub + "/" + dest, found[0], found[1], name, pkg.version, inner, changed))
                if found[1].startswith("GPL") and not changed.startswith("unchanged"):
                    sources.append((sub + "/" + dest, found[1], pkg, inner, changed))
            print("%s: %d files converted" % (kind, sum(1 for c in credits if c[0].startswith(sub + "/"))),
                  flush=True)
        if failures:
            sys.exit("not imported, licence not allowed in the game:\n  " + "\n  ".join(failures))
        icon_rows, icon_sprites = import_icons(picks["icons"], tgz, rsvg, work)
        add_to_manifest(icon_sprites)
        write_credits(credits, icon_rows)
        write_sources(sources)
        write_model_notes(picks.get("model_notes", {}))
        add_clips(clips)
        print("%d files imported into data/; %s fetched, the packages stay in %s"
              % (len(credits) + len(icon_rows), mib(cache.fetched), cache.folder))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def write_credits(rows, icon_rows):
    lists = {}
    for row in rows:
        text = "; ".join(row[1]).replace("|", "/")
        if len(text) > SHORT_HOLDERS:
            lists.setdefault((row[3], text), None)
    # Lettered by package and text, so the letters stay put from one run to the next.
    letters = {key: chr(ord("A") + i) for i, key in enumerate(sorted(lists))}
    lines = ["# Credits of the game's art, sound and music", "",
             "The game's code is under the GNU General Public License, version 3 or later (see",
             "LICENSE). Every file listed here keeps its own licence, as its authors gave it; the",
             "full text of each licence named here is in licenses/ (installed beside this file), and",
             "the copyright file of the Debian package each file comes from",
             "(/usr/share/doc/PACKAGE/copyright) says more. Each file is credited as the last",
             "stanza of that copyright file matching it says; where the stanza names a whole group's",
             "holders without saying who made which file, the row points to that list under",
             "\"%s\". Where to get the unchanged originals of the GPL files that were" % HOLDER_SECTION[3:],
             "converted: licenses/SOURCES.md. Generated by `make assets` (tools/assets/).",
             "",
             "| File | Author | Licence | Package (version) | Original file | Changes |",
             "| --- | --- | --- | --- | --- | --- |"]
    for path, holders, licence, pkg, version, inner, changed in sorted(rows):
        text = "; ".join(holders).replace("|", "/")
        if (pkg, text) in letters:
            text = "one or more of the %d holders of list %s below" % (len(holders), letters[(pkg, text)])
        lines.append("| data/%s | %s | %s | %s (%s) | %s | %s |" % (path, text, licence, pkg, version,
                                                                  inner, changed))
    lines += [""] + icon_lines(icon_rows) + [HOLDER_SECTION, "",
              "Holders the packages name for a group of files together, each list once.", ""]
    for key in sorted(lists):
        lines += ["### List %s (%s)" % (letters[key], key[0]), "", key[1], ""]
    lines += own_lines()
    with open(os.path.join(DATA, "CREDITS.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def write_sources(rows):
    """licenses/SOURCES.md: for each GPL file the import changed, where its unchanged
    original lies, in Debian and upstream, and how to make the game's file from it again."""
    lines = ["# Sources of the converted GPL files", "",
             "These files of data/ were changed at import (scaled, re-encoded or converted) from",
             "files under the GNU GPL. Their preferred form for modification is the original: each",
             "row names the file, the Debian binary package and version that holds it, the source",
             "package it is built from, and the upstream project the package's copyright file",
             "gives as its source. To make the game's files from them again: `make assets`",
             "(tools/assets/import.py; tools/assets/picks.json names every file it takes) fetches",
             "the packages and writes every file below, byte for byte the same.", "",
             "| File | Licence | Original file | Package (version) | Source package (version) | Upstream source | Changes |",
             "| --- | --- | --- | --- | --- | --- | --- |"]
    for path, licence, pkg, inner, changed in sorted(rows, key=lambda r: r[0]):
        lines.append("| data/%s | %s | %s | %s (%s) | %s (%s) | %s | %s |"
                     % (path, licence, pkg.where(inner), pkg.name, pkg.version, pkg.source,
                        pkg.source_version, pkg.upstream, changed))
    with open(os.path.join(LICENCE_TEXTS, "SOURCES.md"), "w") as f:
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
