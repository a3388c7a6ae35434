# The layers' header fences. Each layer target gets an include directory of its own in the build
# tree that holds links to its own rooms and nothing else; a target sees that directory and the
# ones of the layers it links, so an include of a room above it (or beside it) is not found and
# the file fails to build. No layer has the source tree itself as an include directory.

# lumora_room_headers(out name room...): makes ${PROJECT_BINARY_DIR}/headers/<name> holding a
# link per room (a source folder such as Classes/social, seen as "social/...") and sets `out` to it.
function(lumora_room_headers out name)
    set(dir ${PROJECT_BINARY_DIR}/headers/${name})
    file(MAKE_DIRECTORY ${dir})
    foreach(room ${ARGN})
        get_filename_component(room_name ${room} NAME)
        # A plain remove drops the link itself, never what it points to.
        file(REMOVE ${dir}/${room_name})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${dir}/${room_name} SYMBOLIC)
    endforeach()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# lumora_layer_rooms(target room...): the target's own rooms become what it and its dependents
# may include.
function(lumora_layer_rooms target)
    lumora_room_headers(dir ${target} ${ARGN})
    target_include_directories(${target} PUBLIC ${dir})
endfunction()
