# Protocol encoders, frequency conversion and level scaling.
add_executable(kolvane_protocol_tests
    ${CMAKE_CURRENT_LIST_DIR}/protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/levels_test.cpp
)
target_link_libraries(kolvane_protocol_tests PRIVATE kolvane_protocol GTest::gtest_main)
gtest_discover_tests(kolvane_protocol_tests)
