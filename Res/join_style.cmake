# Writes OUT as the shared base followed by one window's own rules. A part whose
# first comment says "standalone" replaces a sheet wholesale and gets no base.
file(READ ${PART} part)
if(part MATCHES "^/\\* standalone")
    file(WRITE ${OUT} "${part}")
else()
    file(READ ${BASE} base)
    file(WRITE ${OUT} "${base}\n${part}")
endif()
