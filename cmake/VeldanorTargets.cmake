# Walks over the build's own targets, for the checks and settings that look at
# every target once all exist (the layering check, the precompiled headers).

# The build's targets of a directory and of those below it.
function(veldanor_targets_below dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        veldanor_targets_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# True for a target this build compiles or links itself (not an imported or
# interface one): only such a target has its own links and source folder.
function(veldanor_built_here name out)
    get_target_property(type ${name} TYPE)
    get_target_property(imported ${name} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The items a target links itself (a static library's private ones too, since
# its users link them as well), without generator expressions.
function(veldanor_links_of name out)
    veldanor_built_here(${name} built)
    set(items)
    if(built)
        get_target_property(items ${name} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${name} INTERFACE_LINK_LIBRARIES)
    set(clean)
    foreach(item IN LISTS items interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item MATCHES "^\\$<|^::@|-NOTFOUND$" OR item STREQUAL "")
            continue()
        endif()
        list(APPEND clean ${item})
    endforeach()
    list(REMOVE_DUPLICATES clean)
    set(${out} ${clean} PARENT_SCOPE)
endfunction()

# The given targets and every target they link, directly or through others.
function(veldanor_linked_closure targets out)
    set(todo ${targets})
    set(seen)
    while(todo)
        list(POP_FRONT todo name)
        if(name IN_LIST seen OR NOT TARGET ${name})
            continue()
        endif()
        list(APPEND seen ${name})
        veldanor_links_of(${name} items)
        list(APPEND todo ${items})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()
