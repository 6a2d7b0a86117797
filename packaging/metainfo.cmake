# SPDX-License-Identifier: MIT
# The AppStream metadata from its template. Software centres take screenshots from the web
# only, so they are named by the web address where this tree's docs/ folder is published;
# without one the metadata has none. Included by the build, or run on its own:
#   cmake -DTEMPLATE=kolvane.metainfo.xml.in -DOUTPUT=FILE [-DHOMEPAGE=URL] [-DDOCS_URL=URL]
#         -P metainfo.cmake

function(kolvane_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(kolvane_write_metainfo template output homepage docs_url)
    set(kolvane_metainfo_urls "")
    if(homepage)
        kolvane_xml_escape("${homepage}" homepage)
        set(kolvane_metainfo_urls "  <url type=\"homepage\">${homepage}</url>\n")
    endif()
    set(kolvane_metainfo_screenshots "")
    if(docs_url)
        string(REGEX REPLACE "/+$" "" docs_url "${docs_url}")
        kolvane_xml_escape("${docs_url}" docs_url)
        string(CONCAT kolvane_metainfo_screenshots
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>The main window: square wave at 999.996 Hz, filter 8 kHz, memory slot 4</caption>\n"
            "      <image>${docs_url}/main-window.png</image>\n"
            "    </screenshot>\n"
            "    <screenshot>\n"
            "      <caption>Options: the port, the serial devices, why a port is not ready, Find generator</caption>\n"
            "      <image>${docs_url}/options.png</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n")
    endif()
    configure_file(${template} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    kolvane_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${HOMEPAGE}" "${DOCS_URL}")
endif()
