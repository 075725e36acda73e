# RakNet 4.081, fetched and integrity-checked at configure time, built as one static library.
set(DRUX_RAKNET_DIR ${CMAKE_BINARY_DIR}/_deps/raknet)
# A new or changed patch configures again, and the fetch script unpacks and patches anew.
file(GLOB DRUX_RAKNET_PATCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/raknet-patches/*.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/scripts/fetch-raknet.sh ${DRUX_RAKNET_PATCHES})
execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-raknet.sh ${DRUX_RAKNET_DIR}
    RESULT_VARIABLE DRUX_RAKNET_FETCH)
if(NOT DRUX_RAKNET_FETCH EQUAL 0)
    message(FATAL_ERROR "Fetching RakNet failed")
endif()
set(DRUX_RAKNET_SOURCE ${DRUX_RAKNET_DIR}/package/raknet/Source)
file(GLOB DRUX_RAKNET_SOURCES ${DRUX_RAKNET_SOURCE}/*.cpp)

add_library(raknet STATIC ${DRUX_RAKNET_SOURCES})
target_include_directories(raknet SYSTEM PUBLIC ${DRUX_RAKNET_SOURCE})
# Shared by the library and everything that includes its headers: 32-bit RakNet time,
# no console output from the library, IPv4 only, no encryption.
target_compile_definitions(raknet PUBLIC
    __GET_TIME_64BIT=0
    RAKNET_SUPPORT_IPV6=0
    LIBCAT_SECURITY=0)
target_compile_options(raknet PUBLIC -include ${CMAKE_SOURCE_DIR}/cmake/raknet_overrides.h)
target_compile_options(raknet PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(raknet PUBLIC Threads::Threads)
add_library(drux::raknet ALIAS raknet)
