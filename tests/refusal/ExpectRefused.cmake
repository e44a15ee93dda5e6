# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the probe PROBE in BUILD_DIR and passes when the compiler refused
# exactly the three Qt Widgets spellings of probe.cpp.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "${PROBE} built: a Qt Widgets header was found\n${out}")
endif()
set(missing "")
foreach(expected
    "<QtWidgets/QWidget>: a logic target does not use Qt Widgets"
    "<QtWidgets>: a logic target does not use Qt Widgets"
    "QWidget: No such file or directory")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missing "${expected}")
  endif()
endforeach()
string(REGEX MATCHALL "error:" errors "${out}")
list(LENGTH errors count)
if(missing OR NOT count EQUAL 3)
  message(FATAL_ERROR "${PROBE}: expected the three refusals and no other error; "
                      "missing: ${missing}; ${count} errors\n${out}")
endif()
