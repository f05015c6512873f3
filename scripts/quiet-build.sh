# Sourced by the build scripts: quiet_build <cmake --build arguments...>
# builds without Ninja's progress lines (compiler messages still show) and
# fails exactly when the build fails.
quiet_build() {
  cmake --build "$@" -- --quiet
}
