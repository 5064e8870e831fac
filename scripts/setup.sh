# What ./run and ./test have in common. Sourced from the root of the checkout.

step() { printf '==> %s\n' "$*" >&2; }

fail() {
    printf 'soma: %s\n' "$*" >&2
    exit 1
}

# Installs those of packages.txt that are missing.
install_packages() {
    local wanted installed missing as_root=()
    wanted=$(grep -v -e '^#' -e '^$' packages.txt | sort)
    # Only Yoga's download needs npm, and any npm will do.
    command -v npm >/dev/null && wanted=$(grep -vx npm <<<"$wanted")

    if ! command -v dpkg-query >/dev/null; then
        step "This is not Debian, so nothing is installed. Soma needs your distribution's equivalents of packages.txt."
        command -v clang++-19 >/dev/null && command -v cmake >/dev/null && return
        fail "install them, Clang 19 and CMake first of all, and try again."
    fi

    # shellcheck disable=SC2086
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' $wanted 2>/dev/null | sed -n 's/^installed //p' || true)
    missing=$(comm -23 <(echo "$wanted") <(sort -u <<<"$installed") | xargs)
    [[ -n $missing ]] || return 0

    step "Installing packages: $missing"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "sudo is missing. As root, run: apt-get install $missing"
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq || step "The package lists could not be updated; trying with the ones at hand."
    # shellcheck disable=SC2086
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >&2 ||
        fail "the packages could not be installed. packages.txt names those of Debian 12; on another release or" \
            "distribution, install their equivalents."
}

# build <preset> [targets]
build() {
    local preset=$1
    shift
    if [[ ! -f build/$preset/build.ninja ]]; then
        step "Configuring build/$preset"
        cmake --preset "$preset" --log-level=WARNING >&2
    fi
    step "Building build/$preset"
    cmake --build "build/$preset" ${1:+--target "$@"} >&2
}
