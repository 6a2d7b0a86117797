# SPDX-License-Identifier: MIT
# Checks of the tree itself, run by ctest with the tests: the layering of src/ and the format.

# The public headers of the layers, as their HEADERS file sets name them.
set(kolvane_layer_targets kolvane_framework kolvane_res kolvane_port
    kolvane_store_guard kolvane_protocol kolvane_trace kolvane_generator kolvane_ui kolvane_link
    kolvane_settings kolvane_store kolvane_qt kolvane_ctl_core kolvane_ctl_serve
    kolvane_ctl_local_link kolvane_app_core kolvane_devices kolvane_preview kolvane_setups
    kolvane_scpi kolvane_remote kolvane_remote_path kolvane_session)
set(kolvane_public_headers)
foreach(target IN LISTS kolvane_layer_targets)
    if(NOT TARGET ${target})
        continue()
    endif()
    get_target_property(dirs ${target} HEADER_DIRS)
    get_target_property(files ${target} HEADER_SET)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(file IN LISTS files)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${source_dir})
        foreach(dir IN LISTS dirs)
            cmake_path(IS_PREFIX dir ${file} inside)
            if(inside)
                cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${dir})
                list(APPEND kolvane_public_headers ${file})
            endif()
        endforeach()
    endforeach()
endforeach()
list(JOIN kolvane_public_headers "\n" kolvane_public_text)
file(WRITE ${PROJECT_BINARY_DIR}/public_headers.txt "${kolvane_public_text}\n")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME check.layers
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
                 ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/public_headers.txt)

# Formatting is checked with the clang-format the project was formatted with; another major
# version formats differently, so the check needs that one.
find_program(KOLVANE_CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
file(GLOB_RECURSE kolvane_formatted CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/sim/*.cpp ${PROJECT_SOURCE_DIR}/sim/*.h
    ${PROJECT_SOURCE_DIR}/pty/*.cpp ${PROJECT_SOURCE_DIR}/pty/*.h
    ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
    ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h
    ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.h)
add_test(NAME check.format
         COMMAND ${KOLVANE_CLANG_FORMAT} --dry-run --Werror ${kolvane_formatted})
