#!/usr/bin/env bash
# Installs the Debian packages the build, the application, the tests and the README's commands
# (the automation client and the benchmarks are Python; callgrind is valgrind's) need, when missing.
LF_PACKAGES=(
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-positioning-dev qtkeychain-qt6-dev
    libqt6sql6-sqlite qt6-svg-dev qt6-image-formats-plugins libsqlite3-dev libxml2-dev
    libcpp-httplib-dev libsimdjson-dev libgtest-dev libbenchmark-dev fonts-noto-cjk gnome-keyring dbus
    curl python3 valgrind
    cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config xauth
)

lf_install_deps() {
    local missing=()
    for p in "${LF_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        # sudo clears the environment: the frontend goes through it as a command's own setting.
        local run=(env DEBIAN_FRONTEND=noninteractive)
        [ "$(id -u)" -ne 0 ] && run=(sudo "${run[@]}")
        "${run[@]}" apt-get update -qq
        "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
