#!/bin/sh
# Builds the Debian package of zelvora: installs what is missing (Debian packages), makes a
# Release build in build-deb/ and runs CPack there. Prints the package's path at the end.
# Usage: tools/package.sh
set -e
cd "$(dirname "$0")/.."
tools/deps.sh package
# Debian's compiler and linker flags for packages, with every hardening feature on (stack
# protector, fortified string functions, read-only relocations bound at start, position
# independent executable).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# The package installs under /usr, and the program looks for its data in the folder the
# build was configured for: configure for /usr too.
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZV_TESTS=OFF \
  -DZV_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-deb -j"$(nproc)"
rm -f build-deb/zelvora_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb="$(ls build-deb/zelvora_*.deb)"
# Readable by all as a package file is, whatever the umask.
chmod 0644 "$deb"
echo "$deb"
