# CGeneratorDlg: the panel state, its start-up, operations and poll cycle. Pure: no Qt.
add_library(kolvane_generator STATIC
    ${CMAKE_CURRENT_LIST_DIR}/generator_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_ops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/poll_cycle.cpp
)
target_include_directories(kolvane_generator PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kolvane_generator
    PUBLIC kolvane_framework kolvane_link_api kolvane_res
    PRIVATE kolvane_protocol)
