# Fails when a file below the windows reaches up: a file of src/ outside src/gui, or of sim/,
# that includes a Qt header or a header of src/gui. Run at build time with -D ROOT=<source dir>.
file(GLOB_RECURSE files "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/sim/*.h" "${ROOT}/sim/*.cpp")
list(FILTER files EXCLUDE REGEX "^${ROOT}/src/gui/")
set(offenders "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" hits
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt[A-Za-z]*/|qt6?/|gui/)")
    if(hits)
        list(APPEND offenders "${file}: ${hits}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Only src/gui may include Qt or a window's header:\n  ${text}")
endif()
