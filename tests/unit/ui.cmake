add_executable(kolvane_ui_tests ${CMAKE_CURRENT_LIST_DIR}/setup_test.cpp)
target_link_libraries(kolvane_ui_tests PRIVATE
    kolvane_ui kolvane_generator kolvane_test_support GTest::gtest_main)
gtest_discover_tests(kolvane_ui_tests)
