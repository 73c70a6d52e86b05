#!/usr/bin/env bash
# Inspects the Debian package: its files, its desktop entry and metainfo, its
# icons and manual pages, its dependencies, and the unpacked programs.
#   package_test.sh PACKAGE.deb
set -euo pipefail
deb="$1"
if [ ! -f "$deb" ]; then
  echo "FAIL: no package $deb (bash scripts/package.sh makes it)"
  exit 1
fi
failed=0
fail() { echo "FAIL: $*"; failed=1; }

files="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')"
app=org.quillabet.Quillabet
icons=/usr/share/icons/hicolor
for f in /usr/bin/quillabet /usr/bin/quillabet-cli /usr/share/applications/$app.desktop \
         /usr/share/metainfo/$app.metainfo.xml $icons/scalable/apps/quillabet.svg \
         /usr/share/man/man1/quillabet.1.gz /usr/share/man/man1/quillabet-cli.1.gz \
         /usr/share/bash-completion/completions/quillabet-cli /usr/share/doc/quillabet/copyright \
         /usr/share/mime/packages/$app.xml; do
  grep -qx -- "$f" <<<"$files" || fail "missing $f"
done

# Needed, recommended (any CJK font will do), of use with bash completion.
has() { grep -qE "(^|, )$2( |,|$)" <<<"$(dpkg-deb -f "$deb" "$1")"; }
for d in libqt6widgets6 libisal2 qt6-qpa-plugins; do
  has Depends "$d" || fail "Depends lacks $d"
done
has Depends fonts-wqy-microhei && fail "fonts-wqy-microhei is a Depends, not a Recommends"
has Recommends fonts-wqy-microhei || fail "Recommends lacks fonts-wqy-microhei"
has Suggests bash-completion || fail "Suggests lacks bash-completion"
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section is not science"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "metainfo invalid"
# The licence: GPL-3.0-or-later in the machine-readable copyright file, the
# metainfo (with a homepage and a screenshot) and the source's LICENSE.
copyright="$root/usr/share/doc/quillabet/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright file is not in the machine-readable format"
awk '/^Files: \*$/ { files = 1; next } files && /^License:/ { print $2; exit }' "$copyright" |
  grep -qx 'GPL-3+' || fail "copyright: the files are not under GPL-3+"
grep -qx 'License: GPL-3+' "$copyright" || fail "copyright lacks the GPL-3+ licence paragraph"
metainfo="$root/usr/share/metainfo/$app.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "metainfo lacks project_license GPL-3.0-or-later"
grep -q '<url type="homepage">https://' "$metainfo" || fail "metainfo lacks a homepage"
grep -q '<image>https://.*\.png</image>' "$metainfo" || fail "metainfo lacks a screenshot"
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
cmp -s "$source_root/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL-3 text"

grep -qx 'Categories=Science;Biology;' "$root/usr/share/applications/$app.desktop" ||
  fail "desktop entry not under Science/Biology"
icon_name="$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$app.desktop")"

# Design files: the MIME type is registered for *.quillabet, and the desktop
# entry opens a file of that type given to it.
mime_type=application/x-quillabet-design
grep -qx "MimeType=$mime_type;" "$root/usr/share/applications/$app.desktop" ||
  fail "desktop entry lacks MimeType=$mime_type;"
grep -qx 'Exec=quillabet %f' "$root/usr/share/applications/$app.desktop" ||
  fail "desktop entry does not pass the file (Exec=quillabet %f)"
mime="$root/mime-db"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/$app.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "the MIME type XML does not build a database"
grep -qx "50:$mime_type:\*.quillabet" "$mime/globs2" || fail "*.quillabet is not $mime_type"
grep -q "^$mime_type application/json$" "$mime/subclasses" || fail "$mime_type is no JSON"

# Each size folder holds a PNG of that size, under the desktop entry's icon name.
sizes=0
for png in "$root$icons"/*x*/apps/*.png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  sizes=$((sizes + 1))
  [ "$(basename "$png" .png)" = "$icon_name" ] || fail "icon $png is not named $icon_name"
  file "$png" | grep -q "PNG image data, ${size%x*} x ${size#*x}," || fail "$png is not a $size PNG"
done
[ "$sizes" -ge 3 ] || fail "only $sizes icon sizes"
file "$root$icons/scalable/apps/$icon_name.svg" | grep -q "SVG" || fail "scalable icon is no SVG"

# The manual pages open on the command's own name (whatis, apropos).
for page in quillabet quillabet-cli; do
  name="$(zcat "$root/usr/share/man/man1/$page.1.gz" | sed -n '/^\.SH NAME/{n;p;q}')"
  plain="${name//\\-/-}"
  [[ "$plain" == "$page - "* ]] || fail "$page(1) NAME line is '$name'"
done

# The unpacked programs run and report the package's version; the window
# program answers --version and --help without any display.
version="$(dpkg-deb -f "$deb" Version)"
out="$("$root/usr/bin/quillabet-cli" --version)" || fail "quillabet-cli --version failed"
[ "$out" = "quillabet-cli $version" ] || fail "quillabet-cli --version says '$out'"
out="$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quillabet" --version 2>/dev/null)" ||
  fail "quillabet --version failed"
[ "$out" = "Quillabet $version" ] || fail "quillabet --version says '$out'"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillabet" --help 2>/dev/null)" ||
  fail "quillabet --help failed without a display"
grep -q -- '--help-all' <<<"$out" || fail "quillabet --help lacks --help-all: $out"
out="$("$root/usr/bin/quillabet-cli" revtrans MKL)" || fail "quillabet-cli revtrans failed"
[ "$out" = ATGAARYTN ] || fail "quillabet-cli revtrans MKL gave '$out'"
exit "$failed"
