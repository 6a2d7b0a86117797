add_executable(kolvane_panel_tests
    ${CMAKE_CURRENT_LIST_DIR}/data_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/poll_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/operations_test.cpp
)
target_link_libraries(kolvane_panel_tests PRIVATE
    kolvane_generator kolvane_protocol kolvane_test_support GTest::gmock GTest::gtest_main)
gtest_discover_tests(kolvane_panel_tests)
