# Fails when a program, or any library it loads, needs Qt Widgets: headless programs must start
# without a display and without the widget library.
# Usage: cmake -DPROGRAM=<built program> -P noWidgets.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libs ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${err}")
endif()
# A program that loads no Qt at all cannot be judged: the list would not be the loader's.
if(NOT libs MATCHES "libQt5Core")
  message(FATAL_ERROR "${PROGRAM} loads no Qt Core; the library list is not what it looks like:\n${libs}")
endif()
if(libs MATCHES "libQt5Widgets")
  message(FATAL_ERROR "${PROGRAM} loads Qt Widgets:\n${libs}")
endif()
