# Fails when a language that must be fully translated has an untranslated text.
foreach(ts IN LISTS FILES)
    file(READ ${ts} text)
    string(REGEX MATCHALL "<message>[^<]*<source>[^<]*</source>[^<]*<translation type=\"unfinished\"" open "${text}")
    list(LENGTH open count)
    if(count GREATER 0)
        message(SEND_ERROR "${ts}: ${count} untranslated text(s)")
    endif()
endforeach()
