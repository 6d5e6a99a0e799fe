#!/usr/bin/env bash
# Installs the framework from a build folder into a temporary prefix, builds the examples as
# projects of their own against it (copied out of the source tree first, so nothing can reach back
# into it), and runs them headless with a user's input: hello's button must change its label, and
# both must end cleanly (exit 0; under AddressSanitizer, without a leak).
#   tests/install_examples.sh <build folder> <source folder> [compiler flags]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
flags="${3:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/skinui-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install_examples: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
for must in include/platform/win32.h include/skinui/core/UIFrameWnd.h lib/cmake/SkinUI/SkinUIConfig.cmake lib/pkgconfig/skinui.pc bin/skin-pack; do
  [ -e "$work/prefix/$must" ] || fail "$must was not installed"
done
[ ! -e "$work/prefix/include/skinui/tests" ] || fail "test headers were installed"

for example in hello pages; do
  cp -r "$source/examples/$example" "$work/$example-src"
  cmake -S "$work/$example-src" -B "$work/$example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    > "$work/$example.configure.log" 2>&1 || { cat "$work/$example.configure.log"; fail "$example does not configure"; }
  cmake --build "$work/$example" > "$work/$example.build.log" 2>&1 || { cat "$work/$example.build.log"; fail "$example does not build"; }
done

# hello: the label before and after a click on Greet, then Alt+F4.
cat > "$work/hello.script" <<SCRIPT
wait 300
shot $work/before.png
click 307 144
wait 300
shot $work/after.png
key alt+F4
SCRIPT
(cd "$work/hello" && W32_DISPLAY=headless W32_ROOT="$work/drive_c" W32_SCRIPT="$work/hello.script" timeout 60 ./hello) \
  || fail "hello ended with exit code $?"
[ -s "$work/before.png" ] && [ -s "$work/after.png" ] || fail "hello's window was not shown"
label_pixels() { convert "$1" -crop 340x24+19+50 +repage -depth 8 rgb:- | md5sum; }
[ "$(label_pixels "$work/before.png")" != "$(label_pixels "$work/after.png")" ] || fail "the click did not change hello's label"

# pages: through its three pages, then Alt+F4.
cat > "$work/pages.script" <<SCRIPT
wait 300
click 144 20
wait 100
click 240 20
wait 100
key alt+F4
SCRIPT
(cd "$work/pages" && W32_DISPLAY=headless W32_ROOT="$work/drive_c" W32_SCRIPT="$work/pages.script" timeout 60 ./pages) \
  || fail "pages ended with exit code $?"
echo "install_examples: installed, built and ran hello and pages against $work/prefix"
