# Package lists shared by play.sh and test.sh.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-multimedia-dev libfontconfig-dev libxcb1-dev libgtest-dev libgmock-dev
                libbenchmark-dev libssl-dev libminiupnpc-dev libnatpmp-dev)
RUN_PACKAGES=(libqt6widgets6 libqt6multimedia6 fonts-liberation2 qt6-translations-l10n libminiupnpc17 libnatpmp1)
TEST_PACKAGES=(xvfb xauth x11-xkb-utils x11-utils xdotool imagemagick locales libx11-dev openbox
               appstream stress-ng iproute2 tcpdump openssl nftables miniupnpd miniupnpd-nftables)
# The fuzz targets of the file readers: clang with its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# systemd-analyze verifies the systemd unit of brontal-host.
TEST_PACKAGES+=(systemd)
