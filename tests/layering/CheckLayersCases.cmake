# The layer check against small trees, one per case: it must fail on each upward dependency and
# pass on downward and outside ones.
# Run as: cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersCases.cmake
cmake_minimum_required(VERSION 3.20)

# Case: name, file, its text, whether the check must pass.
set(CASES
    "include-up|server/world/Bad.cpp|#include \"core/Core.h\"|FAIL"
    "include-up-indented|server/math/Bad.h|  #  include \"world/Player.h\"|FAIL"
    "include-up-from-shared|shared/network/Bad.cpp|#include \"messages/PlayerMessages.h\"|FAIL"
    "include-up-in-subfolder|server/plugin/sub/Bad.cpp|#include \"core/Globals.h\"|FAIL"
    "link-up|server/world/CMakeLists.txt|target_link_libraries(drux_world PUBLIC drux_math drux_plugin)|FAIL"
    "link-up-alias|server/messages/CMakeLists.txt|target_link_libraries(drux_messages PUBLIC\n    drux::world)|FAIL"
    "include-down|server/core/Good.cpp|#include \"world/Player.h\"\n#include \"platform/Types.h\"|PASS"
    "include-own-layer|server/world/Good.cpp|#include \"world/World.h\"|PASS"
    "library-header-in-world|server/world/Bad.cpp|#include \"BitStream.h\"|FAIL"
    "library-header-in-plugin|server/plugin/Bad.h|#include \"RakPeerInterface.h\"|FAIL"
    "library-header-in-network|shared/network/Good.cpp|#include \"BitStream.h\"|PASS"
    "system-header|server/math/Good.cpp|#include <gtest/gtest.h>\n#include <cstring>|PASS"
    "link-down|server/core/CMakeLists.txt|target_link_libraries(drux_core PUBLIC drux_world raknet)|PASS"
    "comment-only|server/world/CMakeLists.txt|# target_link_libraries(drux_world drux_core)|PASS"
)

set(nWrong 0)
foreach(ROW IN LISTS CASES)
    string(REPLACE "|" ";" FIELDS "${ROW}")
    list(GET FIELDS 0 NAME)
    list(GET FIELDS 1 FILE)
    list(GET FIELDS 2 TEXT)
    list(GET FIELDS 3 EXPECTED)
    string(REPLACE "\\n" "\n" TEXT "${TEXT}")
    set(TREE "${WORK}/${NAME}")
    file(REMOVE_RECURSE "${TREE}")
    file(WRITE "${TREE}/${FILE}" "${TEXT}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECKER}
        RESULT_VARIABLE nResult OUTPUT_QUIET ERROR_VARIABLE ERRORS)
    if(nResult EQUAL 0)
        set(ACTUAL PASS)
    else()
        set(ACTUAL FAIL)
    endif()
    if(NOT ACTUAL STREQUAL EXPECTED)
        message("case ${NAME}: expected ${EXPECTED}, got ${ACTUAL}\n${ERRORS}")
        math(EXPR nWrong "${nWrong} + 1")
    endif()
endforeach()
if(nWrong GREATER 0)
    message(FATAL_ERROR "${nWrong} cases wrong")
endif()
