# Shared by scripts/run and scripts/test: Debian packages and the build.

ZELTA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

ZELTA_PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
libgl-dev xvfb xauth x11-utils fonts-dejavu-core"
# Tests of stacking, activation and placement run under a real window manager.
ZELTA_PACKAGES="$ZELTA_PACKAGES openbox"
# Installation: icons drawn at build time, the install check (menu entries,
# AppStream, pkg-config, driving the installed programs), the Debian package.
ZELTA_PACKAGES="$ZELTA_PACKAGES librsvg2-bin desktop-file-utils appstream pkgconf xdotool dpkg-dev"
# The emulated devices keep their state in SQLite.
ZELTA_PACKAGES="$ZELTA_PACKAGES libsqlite3-dev"

# Installs the Debian packages that are missing (as root, or through sudo),
# the suite's own and any given as arguments.
zelta_install_packages() {
  local missing=() pkg
  for pkg in $ZELTA_PACKAGES "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages ${missing[*]}: run as root or install sudo." >&2; return 1; }
    sudo=sudo
  fi
  echo "Installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The number of build jobs: CMake's usual CMAKE_BUILD_PARALLEL_LEVEL when
# set, else one per processor.
zelta_build_jobs() {
  echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

# zelta_build DIR [cmake options...]: configures and builds everything.
zelta_build() {
  local dir=$1
  shift
  zelta_configure "$dir" "$@"
  cmake --build "$dir" --parallel "$(zelta_build_jobs)"
}

# zelta_build_targets DIR "TARGET..." [cmake options...]: configures and
# builds the targets and what they need.
zelta_build_targets() {
  local dir=$1 targets=$2
  shift 2
  zelta_configure "$dir" "$@"
  # shellcheck disable=SC2086 # one word per target
  cmake --build "$dir" --parallel "$(zelta_build_jobs)" --target $targets
}

zelta_configure() {
  local dir=$1
  shift
  cmake -S "$ZELTA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
