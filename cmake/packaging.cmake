# SPDX-License-Identifier: MIT
# Installation and the Debian package: the program, kolvane-ctl (installed from src/ctl with its
# manual page and bash completion) and the emulator, the desktop entry and the icon in every size
# that the icon theme looks for. `cpack -G DEB` in a build directory makes
# the package; its dependencies come from the libraries the binaries link (dpkg-shlibdeps).
include(GNUInstallDirs)

set(kolvane_res_dir ${CMAKE_CURRENT_LIST_DIR}/../src/res)
set(kolvane_icon_sizes 16 32 48 64 128 256)

# The emulator goes along: it is how a panel is tried without a generator at hand.
if(TARGET kolvane-sim)
    install(TARGETS kolvane-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${kolvane_res_dir}/kolvane.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS kolvane_icon_sizes)
    install(FILES ${kolvane_res_dir}/icons/kolvane-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME kolvane.png)
endforeach()
install(FILES ${kolvane_res_dir}/icons/kolvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kolvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Control panel for a small function generator on a serial port")
# The long description as dpkg shows it: lines of under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Kolvane sets waveform, frequency or bit rate, output filter, amplitude and"
    "offset of a small programmable function generator on a serial port, and"
    "selects and stores its eight memory slots. kolvane-ctl does the same from"
    "the command line and from scripts, with sweeps and a byte trace."
    "kolvane-sim emulates the generator on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kolvane developers <dev@kolvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
