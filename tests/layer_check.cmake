# Fails when a file under src/ includes a header of a subsystem folder in its own layer or above it:
# include arrows between the folders run one way, downwards. The layers, lowest first (folders on
# one line share a layer and do not include each other):
#
#   host                 window, event pump, timers, debugger interface (SDL only)
#   langrt               strings, arrays, objects, runtime errors, handle pool
#   libs                 banks, files, streams, sockets, math and string routines, user libraries
#   input audio          keyboard, mouse and joysticks; sounds, music and channels
#   graphics             displays, canvases, fonts, images, movies, the render device
#   scene                entities, meshes, brushes, textures, collisions, world rendering
#   commands             the command groups: argument checks and calls into the layers below
#   startup              module images, linking and the run
#   game                 the game (it sees only the public API, see tests/game/include_check.cmake)
set(layers host langrt libs input,audio graphics scene commands startup game)

set(rank 0)
set(folders "")
foreach(layer IN LISTS layers)
    string(REPLACE "," ";" layer_folders "${layer}")
    foreach(folder IN LISTS layer_folders)
        set(rank_${folder} ${rank})
        list(APPEND folders ${folder})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()
set(bad "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources ${SRC_DIR}/${folder}/*.h ${SRC_DIR}/${folder}/*.cpp)
    foreach(file ${sources})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" target "${line}")
            if(target STREQUAL folder OR NOT DEFINED rank_${target})
                continue()
            endif()
            if(NOT rank_${target} LESS rank_${folder})
                file(RELATIVE_PATH where ${SRC_DIR} ${file})
                list(APPEND bad "${where}: ${line} (${folder} may include only layers below it)")
            endif()
        endforeach()
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "include arrows run back up between subsystem folders:\n${text}")
endif()
