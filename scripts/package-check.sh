#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine meets it: its contents,
# lintian, the menu entry and the AppStream metadata; then (unless --no-install) installs
# it with apt-get and runs `merovix --version` and one headless report from /usr/bin, with
# config.ini and the database in the XDG folders of a scratch home.
set -euo pipefail
cd "$(dirname "$0")/.."
install=1
[ "${1:-}" = "--no-install" ] && install=0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
tools=(lintian appstream desktop-file-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# What `cmake --build build --target package` does, without building the tests first.
scripts/build.sh merovix dist_files
rm -f build/merovix_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/merovix_*_amd64.deb)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/merovix ./usr/share/applications/merovix.desktop \
         ./usr/share/icons/hicolor/scalable/apps/merovix.svg ./usr/share/icons/hicolor/48x48/apps/merovix.png \
         ./usr/share/icons/hicolor/256x256/apps/merovix.png ./usr/share/metainfo/br.com.merovix.Merovix.metainfo.xml \
         ./usr/share/man/man1/merovix.1.gz ./usr/share/merovix/schema.sql ./usr/share/doc/merovix/copyright; do
  grep -qx "$f" <<<"$contents" || { echo "missing from the package: $f" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for d in libqt6widgets6 libfbclient2 firebird3.0-server-core libzip4 libxlsxwriter xdg-utils libxml2 libxmlsec1-openssl libcurl4; do
  grep -q "$d" <<<"$depends" || { echo "not among the dependencies: $d" >&2; exit 1; }
done
desktop-file-validate dist/merovix.desktop
appstreamcli validate --no-net build/dist/br.com.merovix.Merovix.metainfo.xml
# Errors fail; warnings are printed for people to read.
lintian --fail-on error "$deb"

[ "$install" = 1 ] || exit 0
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --reinstall "./$deb"
test "$(command -v merovix)" = /usr/bin/merovix
/usr/bin/merovix --version
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
data="$HOME/.local/share/merovix"
mkdir -p "$data" "$HOME/.config/merovix"
/usr/bin/merovix --create-database "$data/merovix.fdb" --demo
printf '%s\n%s/\n%s/\n' "$data/merovix.fdb" "$data" "$data" > "$HOME/.config/merovix/config.ini"
/usr/bin/merovix --report 1 --param "data=$(date +%d/%m/%Y)" --pdf "$scratch/dia.pdf"
test -s "$scratch/dia.pdf"
echo "package checked"
