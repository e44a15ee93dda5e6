# What this build takes from the system, written down where
# SPDX-License-Identifier: GPL-3.0-or-later
# .ci/check-package-lists can read it after the build: that check proves
# every such file comes from a package setup.sh installs, so a package a
# fresh machine lacks cannot hide behind one a developer happens to have.
#
# CMake already records the CMake files it read (CMakeFiles/Makefile.cmake)
# and the compiler every header it included (the *.o.d files). Two things
# are added here:
#  - the linker lists every file it opened, implicit ones (crt files, the
#    C++ and sanitizer runtimes, libFuzzer) included, in link-inputs/;
#  - system-programs.tsv names each program and plugin the build, the
#    tests or the packaging run, with the step that runs it. Code that runs
#    a program from the system finds it through pelorin_system_program()
#    and runs it by the path found, so the list and the use cannot part.

include(CheckLinkerFlag)

set(PELORIN_LINK_INPUTS ${CMAKE_BINARY_DIR}/link-inputs)
file(MAKE_DIRECTORY ${PELORIN_LINK_INPUTS})
check_linker_flag(CXX "LINKER:--dependency-file=${CMAKE_BINARY_DIR}/CMakeFiles/ld-depfile-probe.d"
                  PELORIN_LINKER_DEPFILE)
if(PELORIN_LINKER_DEPFILE)
  add_link_options("LINKER:--dependency-file=${PELORIN_LINK_INPUTS}/$<TARGET_PROPERTY:NAME>.d")
else()
  message(WARNING "The linker cannot list its inputs (--dependency-file); "
                  ".ci/check-package-lists will refuse this build folder.")
endif()

set(PELORIN_SYSTEM_PROGRAMS ${CMAKE_BINARY_DIR}/system-programs.tsv)
file(WRITE ${PELORIN_SYSTEM_PROGRAMS} "")

# pelorin_system_program(VAR NAME STEP): finds the program NAME into the
# cache variable VAR and records it for STEP, which is one of
#   build          runs while building
#   tests          runs in the tests (both test runs: plain and sanitized)
#   package-tests  runs in the checks of the Debian package (plain run only)
#   cpack          runs while cpack builds the Debian package
# A program not found is recorded as missing; the check names it.
function(pelorin_system_program var name step)
  find_program(${var} ${name})
  if(${var})
    file(APPEND ${PELORIN_SYSTEM_PROGRAMS} "${step}\t${${var}}\t${name}\n")
  else()
    file(APPEND ${PELORIN_SYSTEM_PROGRAMS} "${step}\tmissing\t${name}\n")
  endif()
endfunction()

# pelorin_system_file(STEP PATH NAME): records a file the system provides
# that STEP loads (a plugin, a program run through an imported target).
function(pelorin_system_file step path name)
  if(path AND EXISTS "${path}")
    file(APPEND ${PELORIN_SYSTEM_PROGRAMS} "${step}\t${path}\t${name}\n")
  else()
    file(APPEND ${PELORIN_SYSTEM_PROGRAMS} "${step}\tmissing\t${name}\n")
  endif()
endfunction()

# pelorin_system_target(STEP TARGET): records the file of an imported target.
function(pelorin_system_target step target)
  if(NOT TARGET ${target})
    file(APPEND ${PELORIN_SYSTEM_PROGRAMS} "${step}\tmissing\t${target}\n")
    return()
  endif()
  get_target_property(path ${target} IMPORTED_LOCATION)
  if(NOT path)
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    foreach(config IN LISTS configs)
      get_target_property(path ${target} IMPORTED_LOCATION_${config})
      if(path)
        break()
      endif()
    endforeach()
  endif()
  pelorin_system_file(${step} "${path}" ${target})
endfunction()

# pelorin_qt_plugin(STEP PLUGIN): records the Qt plugin PLUGIN (a target
# name without Qt6::, such as QXcbIntegrationPlugin) that STEP loads. Qt
# does not import its plugins' targets by itself for a shared build.
function(pelorin_qt_plugin step plugin)
  find_package(Qt6${plugin} CONFIG QUIET PATHS ${Qt6Gui_DIR} NO_DEFAULT_PATH)
  pelorin_system_target(${step} Qt6::${plugin})
endfunction()
