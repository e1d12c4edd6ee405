#!/usr/bin/env python3
"""Checks that the manual reads offline from its own folder.

Every link, picture and style sheet of every page must name a file inside the
manual's folder (the folder is installed whole, so nothing outside it goes
along), every #fragment an id of its page, and no address may need a network
or another program: no scheme at all (http:, file:, mailto:, ...), nothing
starting with //. Pictures must be real PNG or JPEG files with a text
alternative, and every picture in the folder must be shown somewhere, so that
the pictures scripts/screenshots.sh writes and the pages agree. A translation
(any language folder beside ja/) has every page of ja/ with the same ids in the
same order, so a link into one language's page works in the other's.

Usage: manual-links.py MANUAL_DIR
"""
import os
import re
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
CSS_URL = re.compile(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)")
PICTURE_SUFFIXES = (".png", ".jpg", ".jpeg")
MAGIC = {".png": b"\x89PNG\r\n\x1a\n", ".jpg": b"\xff\xd8\xff", ".jpeg": b"\xff\xd8\xff"}


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = []
        self.refs = []  # (line, tag, attribute, value)
        self.images_without_alt = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "a" and "name" in a:
            self.ids.append(a["name"])
        for name in ("href", "src", "srcset", "poster", "data", "action", "background"):
            if name in a and a[name] is not None:
                values = [a[name]]
                if name == "srcset":
                    values = [v.strip().split()[0] for v in a[name].split(",") if v.strip()]
                for v in values:
                    self.refs.append((self.getpos()[0], tag, name, v))
        if "style" in a and a["style"]:
            for v in CSS_URL.findall(a["style"]):
                self.refs.append((self.getpos()[0], tag, "style", v))
        if tag == "img" and not (a.get("alt") or "").strip():
            self.images_without_alt.append(self.getpos()[0])

    def handle_data(self, data):
        pass


def main():
    root = os.path.realpath(sys.argv[1])
    problems = []
    pages = {}
    styles = []
    pictures = set()
    for folder, _, files in os.walk(root):
        for f in files:
            path = os.path.join(folder, f)
            if f.endswith(".html"):
                page = Page()
                with open(path, encoding="utf-8") as stream:
                    page.feed(stream.read())
                page.close()
                pages[path] = page
            elif f.endswith(".css"):
                styles.append(path)
            elif f.lower().endswith(PICTURE_SUFFIXES):
                pictures.add(path)
    if not pages:
        problems.append(f"{root}: no pages")

    # References from style sheets count like those of a page.
    refs = {path: list(page.refs) for path, page in pages.items()}
    for path in styles:
        with open(path, encoding="utf-8") as stream:
            for number, line in enumerate(stream, 1):
                refs[path] = refs.get(path, []) + [(number, "css", "url", v) for v in CSS_URL.findall(line)]

    shown = set()
    for path, page in pages.items():
        rel = os.path.relpath(path, root)
        seen = set()
        for i in page.ids:
            if i in seen:
                problems.append(f"{rel}: id '{i}' twice")
            seen.add(i)
        for line in page.images_without_alt:
            problems.append(f"{rel}:{line}: picture without alt text")

    for path, entries in refs.items():
        rel = os.path.relpath(path, root)
        for line, tag, attribute, value in entries:
            where = f"{rel}:{line}: <{tag} {attribute}=\"{value}\">"
            if SCHEME.match(value) or value.startswith("//"):
                problems.append(f"{where} is not a file of the manual")
                continue
            parts = urlsplit(value)
            target = path
            if parts.path:
                target = os.path.realpath(os.path.join(os.path.dirname(path), unquote(parts.path)))
                if os.path.commonpath([root, target]) != root:
                    problems.append(f"{where} leaves the manual's folder")
                    continue
                if not os.path.isfile(target):
                    problems.append(f"{where} names no file")
                    continue
            if parts.fragment:
                if target not in pages:
                    problems.append(f"{where} has a fragment but names no page")
                elif unquote(parts.fragment) not in pages[target].ids:
                    problems.append(f"{where} names no id of its page")
            if target.lower().endswith(PICTURE_SUFFIXES):
                shown.add(target)
                suffix = os.path.splitext(target)[1].lower()
                with open(target, "rb") as stream:
                    if not stream.read(8).startswith(MAGIC[suffix]):
                        problems.append(f"{where} is not a {suffix[1:].upper()} picture")

    # Translations keep the Japanese pages' anchors.
    japanese = os.path.join(root, "ja")
    for folder in sorted(os.listdir(root)):
        translation = os.path.join(root, folder)
        if folder == "ja" or not os.path.isdir(translation) or not os.path.isdir(japanese):
            continue
        for path, page in sorted(pages.items()):
            if os.path.dirname(path) != japanese:
                continue
            other = os.path.join(translation, os.path.basename(path))
            rel = os.path.relpath(other, root)
            if other not in pages:
                problems.append(f"{rel}: missing, although ja/ has it")
            elif pages[other].ids != page.ids:
                problems.append(f"{rel}: its ids differ from those of the Japanese page")

    for picture in sorted(pictures - shown):
        problems.append(f"{os.path.relpath(picture, root)}: no page shows this picture")

    for p in problems:
        print("FAIL: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
