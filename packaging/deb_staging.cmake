# SPDX-License-Identifier: MIT
# Run by CPack on the staged files, before it makes the .deb: what Debian asks of a package
# beyond a plain install, which keeps its manual pages as they are and has no Debian changelog.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(stage "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${stage}/${CPACK_KOLVANE_DOCDIR}")
if(NOT IS_DIRECTORY "${doc}")
    message(FATAL_ERROR "kolvane: the staged files are not where they were expected: ${doc}")
endif()

# gzip -9n: the best compression, and neither file name nor time in the header, so that the
# same tree makes the same package.
function(kolvane_gzip file)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "kolvane: gzip failed on ${file}")
    endif()
endfunction()

# Stripped as Debian's dh_strip strips: the symbols no one links against and the compiler's notes.
file(GLOB programs "${stage}/${CPACK_KOLVANE_BINDIR}/*" "${stage}/${CPACK_KOLVANE_LIBEXECDIR}/*")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND "${CPACK_KOLVANE_STRIP}" --remove-section=.comment --remove-section=.note
                --strip-unneeded "${program}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "kolvane: strip failed on ${program}")
    endif()
endforeach()

file(GLOB pages "${stage}/${CPACK_KOLVANE_MANDIR}/man*/*")
foreach(page IN LISTS pages)
    if(NOT page MATCHES "\\.gz$")
        kolvane_gzip("${page}")
    endif()
endforeach()

# The date of the entry is the time the package is made, or SOURCE_DATE_EPOCH when it is set
# (string(TIMESTAMP) follows it), for a reproducible package.
string(TIMESTAMP kolvane_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${CPACK_KOLVANE_CHANGELOG}" "${doc}/changelog.Debian" @ONLY)
kolvane_gzip("${doc}/changelog.Debian")

# The lintian tags that stay, each with its reason.
file(MAKE_DIRECTORY "${stage}/share/lintian/overrides")
configure_file("${CPACK_KOLVANE_LINTIAN_OVERRIDES}" "${stage}/share/lintian/overrides/kolvane"
    COPYONLY)
