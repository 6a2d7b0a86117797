# SPDX-License-Identifier: MIT
# Installation and the Debian package: the program, kolvane-ctl (installed from src/ctl with its
# manual page and bash completion) and the emulator, their manual pages, the desktop entry, the
# icon in every size that the icon theme looks for, the AppStream metadata and the copyright.
# `cpack -G DEB` in a build directory makes the package; its dependencies come from the
# libraries the binaries link (dpkg-shlibdeps). What only the package has (stripped programs,
# compressed manual pages, the Debian changelog, lintian's overrides) is done to the staged
# files by packaging/deb_staging.cmake.
include(GNUInstallDirs)

set(kolvane_res_dir ${PROJECT_SOURCE_DIR}/src/res)
set(kolvane_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(kolvane_icon_sizes 16 32 48 64 128 256)

set(KOLVANE_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"; empty: DEBFULLNAME and DEBEMAIL when cpack runs")
set(KOLVANE_HOMEPAGE "" CACHE STRING
    "The project's web page, for the package and the AppStream metadata; empty: none")
set(KOLVANE_DOCS_URL "" CACHE STRING
    "Web address where this tree's docs/ folder is published; the AppStream screenshots are taken from there; empty: none")

if(TARGET kolvane)
    install(FILES ${PROJECT_SOURCE_DIR}/src/app/kolvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The emulator goes along: it is how a panel is tried without a generator at hand.
if(TARGET kolvane-sim)
    install(TARGETS kolvane-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/sim/kolvane-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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

include(${kolvane_packaging_dir}/metainfo.cmake)
set(kolvane_metainfo ${PROJECT_BINARY_DIR}/packaging/kolvane.metainfo.xml)
kolvane_write_metainfo(${kolvane_packaging_dir}/kolvane.metainfo.xml.in ${kolvane_metainfo}
    "${KOLVANE_HOMEPAGE}" "${KOLVANE_DOCS_URL}")
install(FILES ${kolvane_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright in Debian's machine-readable form, from LICENSE: its copyright line and its
# text, each line indented by one space and an empty line written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE kolvane_license_lines)
set(kolvane_license_text "")
set(kolvane_copyright "")
foreach(line IN LISTS kolvane_license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(kolvane_copyright "${CMAKE_MATCH_1}")
    elseif(kolvane_copyright)
        if(line STREQUAL "")
            string(APPEND kolvane_license_text " .\n")
        else()
            string(APPEND kolvane_license_text " ${line}\n")
        endif()
    endif()
endforeach()
if(NOT kolvane_copyright)
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
string(REGEX REPLACE "^ \\.\n" "" kolvane_license_text "${kolvane_license_text}")
set(kolvane_copyright_file ${PROJECT_BINARY_DIR}/packaging/copyright)
file(WRITE ${kolvane_copyright_file}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Kolvane\n"
    "\n"
    "Files: *\n"
    "Copyright: ${kolvane_copyright}\n"
    "License: MIT\n"
    "\n"
    "Files: packaging/kolvane.metainfo.xml.in\n"
    "Copyright: ${kolvane_copyright}\n"
    "License: CC0-1.0\n"
    "\n"
    "License: MIT\n"
    "${kolvane_license_text}"
    "\n"
    "License: CC0-1.0\n"
    " On Debian systems, the complete text of the CC0 1.0 Universal licence is in\n"
    " /usr/share/common-licenses/CC0-1.0.\n")
install(FILES ${kolvane_copyright_file} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kolvane developers")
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the packaging is not part of the project's own release.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOLVANE_PACKAGE_MAINTAINER}")
if(KOLVANE_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOLVANE_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${kolvane_packaging_dir}/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${kolvane_packaging_dir}/deb_staging.cmake)
set(CPACK_KOLVANE_CHANGELOG ${kolvane_packaging_dir}/changelog.Debian.in)
set(CPACK_KOLVANE_LINTIAN_OVERRIDES ${kolvane_packaging_dir}/lintian-overrides)
set(CPACK_KOLVANE_STRIP ${CMAKE_STRIP})
set(CPACK_KOLVANE_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_KOLVANE_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/kolvane)
set(CPACK_KOLVANE_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_KOLVANE_MANDIR ${CMAKE_INSTALL_MANDIR})
include(CPack)
