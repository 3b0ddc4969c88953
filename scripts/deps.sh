#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running need, skipping
# those already installed, and with marrowdale_install_test_deps those that
# the benchmarks, the fuzz target and the generators add for ./test. Sourced by ./run and ./test.
marrowdale_install_deps() {
  local pkgs=(qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
              gstreamer1.0-plugins-good gstreamer1.0-plugins-base libmpg123-0 kdegames-card-data-kf5
              libfluidsynth3 libfluidsynth-dev timgm6mb-soundfont
              cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
              zlib1g-dev libdeflate-dev libpng-dev qt6-documentation-tools libqt6sql6-sqlite xvfb xauth
              fonts-liberation2 fonts-liberation "$@")
  local missing=()
  local p
  for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  marrowdale_apt_update $sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=$MARROWDALE_APT_LOCK_WAIT \
    install -y --no-install-recommends "${missing[@]}"
}

# Another package manager (a fresh desktop's automatic updates after boot,
# say) holds apt's locks while it runs. We wait for it this many seconds:
# apt-get itself waits for the dpkg lock, and tells whose it is; the package
# lists' lock, which apt-get update does not wait for, is tried again.
MARROWDALE_APT_LOCK_WAIT=300

marrowdale_apt_update() {
  local deadline=$((SECONDS + MARROWDALE_APT_LOCK_WAIT)) out told=""
  until out=$("$@" apt-get -o DPkg::Lock::Timeout=$MARROWDALE_APT_LOCK_WAIT update -qq 2>&1); do
    if [[ $out != *"Could not get lock"* ]] || ((SECONDS >= deadline)); then
      printf '%s\n' "$out" >&2
      return 1
    fi
    if [ -z "$told" ]; then
      echo "Waiting up to $((MARROWDALE_APT_LOCK_WAIT / 60)) minutes for another package manager to finish with the package lists:" >&2
      printf '%s\n' "$out" | grep "Could not get lock" >&2
      told=1
    fi
    sleep 5
  done
  if [ -n "$out" ]; then printf '%s\n' "$out"; fi
}

# The benchmarks (Google Benchmark; libspng and stb_image race our PNG
# decoder), the fuzz target (clang with its sanitizer and libFuzzer
# runtimes) and the check of the sources' layout (clang-format).
marrowdale_install_test_deps() {
  marrowdale_install_deps libbenchmark-dev libspng-dev libstb-dev clang libclang-rt-14-dev libgif-dev clang-format desktop-file-utils appstream "$@"
}
