# SPDX-License-Identifier: MIT
# Read by CPack when it starts. The project has no mail address of its own: whoever makes the
# package maintains it and says so, with KOLVANE_PACKAGE_MAINTAINER at configure time or, as
# for Debian's own tools, with DEBFULLNAME and DEBEMAIL when the package is made.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    if("$ENV{DEBEMAIL}" MATCHES "<.+@.+>")
        set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
    elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND "$ENV{DEBEMAIL}" MATCHES ".@.")
        set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    else()
        message(FATAL_ERROR
            "kolvane: the package needs its maintainer's name and mail address: set DEBFULLNAME "
            "and DEBEMAIL, or configure with -DKOLVANE_PACKAGE_MAINTAINER=\"Name <address>\".")
    endif()
endif()
