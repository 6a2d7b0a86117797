# SPDX-License-Identifier: MIT
# The libFuzzer executables. Coverage is only as good as the instrumentation: every library the
# harnesses reach is compiled for the fuzzer too, with AddressSanitizer and UBSan, and any
# finding stops the run.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "KOLVANE_FUZZ needs clang; the fuzz targets are left out")
    return()
endif()
# The libraries are compiled for libFuzzer here, which ordinary test executables cannot link.
if(KOLVANE_TESTS)
    message(FATAL_ERROR "Build the fuzz targets on their own: the fuzz preset, or KOLVANE_TESTS=OFF")
endif()

set(kolvane_fuzz_sanitizers address,undefined)
set(kolvane_fuzz_compile
    -fsanitize=fuzzer-no-link,${kolvane_fuzz_sanitizers}
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(kolvane_fuzz_link -fsanitize=fuzzer,${kolvane_fuzz_sanitizers})

set(kolvane_fuzzed_code
    kolvane_framework kolvane_generator kolvane_protocol kolvane_res kolvane_sim_model
    kolvane_panel_checks kolvane_harness_panel kolvane_harness_text kolvane_harness_model
    kolvane_scpi kolvane_harness_scpi kolvane_settings kolvane_settings_diff
    kolvane_harness_settings)
foreach(target IN LISTS kolvane_fuzzed_code)
    target_compile_options(${target} PRIVATE ${kolvane_fuzz_compile})
endforeach()
# The fakes are checked by the sanitizers but give the search no coverage: their map lookups
# would only cost time and tell nothing about the panel.
target_compile_options(${kolvane_fakes} PRIVATE
    -fsanitize=${kolvane_fuzz_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
# Whatever else links them (the emulator's program) needs the sanitizer runtimes, which also
# answer the coverage calls when no fuzzer is linked.
foreach(target kolvane_framework kolvane_generator kolvane_protocol kolvane_res
        kolvane_sim_model kolvane_panel_checks kolvane_scpi ${kolvane_fakes})
    target_link_options(${target} INTERFACE -fsanitize=${kolvane_fuzz_sanitizers})
endforeach()

# Short inputs already reach every state of the panel (a wait is ten ticks) and of the model;
# longer ones only slow the search down.
set(kolvane_fuzz_options_panel -max_len=512)
set(kolvane_fuzz_options_model -max_len=1024)
set(kolvane_fuzz_options_text)
# A few lines of commands reach every branch of the parser and the processor.
set(kolvane_fuzz_options_scpi -max_len=2048)
# Settings files are short texts; the dictionary holds the dialect's tokens. QSettings keeps what
# it has read of a file in a cache of its own, which the leak check would scan for after every
# input.
set(kolvane_fuzz_options_settings
    -max_len=256 -detect_leaks=0 -dict=${CMAKE_CURRENT_LIST_DIR}/settings.dict)

# The emulator's own target for its model (sim/) is the model's fuzzer: give it the same
# sanitizers and list it with ours.
set(kolvane_fuzzers)
foreach(name IN LISTS kolvane_harnesses)
    if(name STREQUAL "model" AND TARGET kolvane_sim_fuzz)
        set(exe kolvane_sim_fuzz)
        target_compile_options(${exe} PRIVATE ${kolvane_fuzz_compile})
    else()
        set(exe kolvane_fuzz_${name})
        add_executable(${exe} $<TARGET_OBJECTS:kolvane_harness_${name}>)
        target_link_libraries(${exe} PRIVATE ${kolvane_harness_libs_${name}})
    endif()
    target_link_options(${exe} PRIVATE ${kolvane_fuzz_link})
    list(JOIN kolvane_fuzz_options_${name} " " options)
    string(APPEND kolvane_fuzzers
           "${name} $<TARGET_FILE:${exe}> ${kolvane_corpus}/${name} ${options}\n")
endforeach()

# scripts/fuzz reads this list: name, executable, seed corpus, libFuzzer options.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/targets.txt CONTENT "${kolvane_fuzzers}")
