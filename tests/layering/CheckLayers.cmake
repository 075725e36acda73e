# Fails when an include or a library link runs upward in the chain of layers.
# Run as: cmake -DROOT=<source tree> -P CheckLayers.cmake
#
# The chain, lowest first: folder, include prefix, library target. A file may include headers of its
# own layer and of those below it; a library may link its own layer's and those below it.
cmake_minimum_required(VERSION 3.20)
set(LAYERS
    "shared/platform platform drux_platform"
    "shared/util util drux_util"
    "shared/network network drux_network"
    "shared/store store drux_store"
    "server/math math drux_math"
    "server/refcounter refcounter drux_refcounter"
    "server/messages messages drux_messages"
    "server/world world drux_world"
    "server/plugin plugin drux_plugin"
    "server/content content drux_content"
    "server/core core drux_core"
)

# The only folders whose files may include the networking library's headers (a bare "Name.h" that
# is no file of the including folder); everything above them reaches the library through them.
set(LIBRARY_FOLDERS shared/util shared/network server/core)

if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
endif()

set(nFaults 0)
set(nLevel 0)
foreach(ROW IN LISTS LAYERS)
    separate_arguments(ENTRY UNIX_COMMAND "${ROW}")
    list(GET ENTRY 0 FOLDER)
    list(GET ENTRY 1 PREFIX)
    list(GET ENTRY 2 TARGET)
    set(LEVEL_OF_FOLDER_${nLevel} "${FOLDER}")
    set(LEVEL_OF_PREFIX_${PREFIX} ${nLevel})
    set(LEVEL_OF_TARGET_${TARGET} ${nLevel})
    math(EXPR nLevel "${nLevel} + 1")
endforeach()
math(EXPR nLastLevel "${nLevel} - 1")

# Layer of a library name (drux_x or drux::x); empty for names outside the chain.
function(target_level NAME OUT)
    string(REPLACE "drux::" "drux_" NAME "${NAME}")
    if(DEFINED LEVEL_OF_TARGET_${NAME})
        set(${OUT} ${LEVEL_OF_TARGET_${NAME}} PARENT_SCOPE)
    else()
        set(${OUT} "" PARENT_SCOPE)
    endif()
endfunction()

foreach(nFileLevel RANGE ${nLastLevel})
    set(FOLDER "${LEVEL_OF_FOLDER_${nFileLevel}}")
    if(NOT IS_DIRECTORY "${ROOT}/${FOLDER}")
        continue()
    endif()

    # Includes: every "prefix/..." whose prefix is a layer above the file's.
    file(GLOB_RECURSE SOURCES "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp" "${ROOT}/${FOLDER}/*.c")
    foreach(SOURCE IN LISTS SOURCES)
        file(STRINGS "${SOURCE}" LINES REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(LINE IN LISTS LINES)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" PREFIX "${LINE}")
            if(DEFINED LEVEL_OF_PREFIX_${PREFIX} AND LEVEL_OF_PREFIX_${PREFIX} GREATER nFileLevel)
                file(RELATIVE_PATH REL "${ROOT}" "${SOURCE}")
                message("upward include in ${REL}: ${LINE}")
                math(EXPR nFaults "${nFaults} + 1")
            endif()
        endforeach()
        if(NOT FOLDER IN_LIST LIBRARY_FOLDERS)
            get_filename_component(DIR "${SOURCE}" DIRECTORY)
            file(STRINGS "${SOURCE}" LINES REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+\"")
            foreach(LINE IN LISTS LINES)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)\".*" "\\1" NAME "${LINE}")
                if(NOT EXISTS "${DIR}/${NAME}")
                    file(RELATIVE_PATH REL "${ROOT}" "${SOURCE}")
                    message("library header in ${REL}: ${LINE}")
                    math(EXPR nFaults "${nFaults} + 1")
                endif()
            endforeach()
        endif()
    endforeach()

    # Links: every library of the chain named in a target_link_libraries of the folder.
    file(GLOB_RECURSE LISTFILES "${ROOT}/${FOLDER}/CMakeLists.txt")
    foreach(LISTFILE IN LISTS LISTFILES)
        file(READ "${LISTFILE}" TEXT)
        string(REGEX REPLACE "#[^\n]*" "" TEXT "${TEXT}")
        string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" CALLS "${TEXT}")
        foreach(CALL IN LISTS CALLS)
            string(REGEX MATCHALL "drux(_|::)[a-z_]+" NAMES "${CALL}")
            foreach(NAME IN LISTS NAMES)
                target_level("${NAME}" nLinkLevel)
                if(NOT nLinkLevel STREQUAL "" AND nLinkLevel GREATER nFileLevel)
                    file(RELATIVE_PATH REL "${ROOT}" "${LISTFILE}")
                    message("upward link in ${REL}: ${NAME}")
                    math(EXPR nFaults "${nFaults} + 1")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(nFaults GREATER 0)
    message(FATAL_ERROR "${nFaults} upward dependencies")
endif()
message("layers run one way")
