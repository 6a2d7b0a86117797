# CSerialPort over QSerialPort, and the port-name table.
find_package(Qt6 REQUIRED COMPONENTS Core SerialPort)

add_library(kolvane_link STATIC
    ${CMAKE_CURRENT_LIST_DIR}/serial_port.h
    ${CMAKE_CURRENT_LIST_DIR}/serial_port.cpp
    ${CMAKE_CURRENT_LIST_DIR}/port_names.h
    ${CMAKE_CURRENT_LIST_DIR}/port_names.cpp
)
target_link_libraries(kolvane_link
    PUBLIC kolvane_link_api
    PRIVATE Qt6::Core Qt6::SerialPort
)
