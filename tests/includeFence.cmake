# A library's sources see its own headers and those of the libraries it links, no others: the
# layout table in the README is kept by the compiler. Preprocesses two one-line probes with the
# library's include folders: the VISIBLE header must be found, the HIDDEN one (of a library the
# table does not let it link) must not be.
# Usage: cmake -DCOMPILER=<c++> -DINCLUDES=<the library's include folders, joined by |>
#              -DVISIBLE=<include path> -DHIDDEN=<include path> -DPROBE=<file to write> -P includeFence.cmake
string(REPLACE "|" ";" folders "${INCLUDES}")
set(flags)
foreach(folder ${folders})
  list(APPEND flags -I${folder})
endforeach()

function(preprocess header rc err)
  file(WRITE ${PROBE} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++17 -fPIC -E ${flags} ${PROBE} -o /dev/null
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  set(${rc} ${result} PARENT_SCOPE)
  set(${err} "${error}" PARENT_SCOPE)
endfunction()

preprocess(${VISIBLE} rc err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${VISIBLE} should be visible:\n${err}")
endif()
preprocess(${HIDDEN} rc err)
if(rc EQUAL 0)
  message(FATAL_ERROR "${HIDDEN} should be hidden, but it is found")
endif()
if(NOT err MATCHES "${HIDDEN}: No such file")
  message(FATAL_ERROR "${HIDDEN} should be hidden; the probe failed otherwise:\n${err}")
endif()
