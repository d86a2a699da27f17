# Fails when one of FILES includes a page or the main window: the tree and its
# rows learn about changes from the registry, never by finding a page.
foreach(file IN LISTS FILES)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "(live|playback|config|ui/main)/|MainWidget|TQ_WatchVideoWnd|TQ_PlayBackWnd")
            list(APPEND found "${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    string(REPLACE ";" "\n" found "${found}")
    message(FATAL_ERROR "the device tree or a row includes a page or the main window:\n${found}")
endif()
