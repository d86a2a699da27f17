# A library's headers are named from the project root ("store/TQ_DBManager.h"),
# but a library that exported the root would let its users include any folder.
# veldanor_export_folders gives the target an include folder of its own in the
# build tree that holds only links to the named source folders, so its users
# reach those folders and no other.
function(veldanor_export_folders target)
    set(root ${CMAKE_BINARY_DIR}/exports/${target})
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
