# Protocol encoders, frequency conversion and level scaling: standard library only.
add_library(kolvane_protocol STATIC
    ${CMAKE_CURRENT_LIST_DIR}/protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency.cpp
    ${CMAKE_CURRENT_LIST_DIR}/levels.cpp
)
target_include_directories(kolvane_protocol PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kolvane_protocol PUBLIC kolvane_store_guard)
