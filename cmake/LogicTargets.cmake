# SPDX-License-Identifier: GPL-3.0-or-later
# The logic targets build without Qt Widgets (docs/ARCHITECTURE.md). Not
# linking Qt6::Widgets refuses a plain <QWidget>, but Qt Core's include
# folder is the parent of Qt Widgets' own, so <QtWidgets/QWidget> and
# <QtWidgets> would still be found there. pelorin_logic_target() puts,
# ahead of Qt's folders, a header of every Qt Widgets name that stops the
# compiler with the reason; the test widgets_include_refused plants each
# spelling in every logic target's settings and sees it refused.

get_target_property(_pelorin_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
set(_pelorin_widgets_dir "")
foreach(_dir IN LISTS _pelorin_widgets_dirs)
  if(_dir MATCHES "/QtWidgets$" AND IS_DIRECTORY "${_dir}")
    set(_pelorin_widgets_dir "${_dir}")
  endif()
endforeach()
if(NOT _pelorin_widgets_dir)
  message(FATAL_ERROR "Qt Widgets' include folder not found in ${_pelorin_widgets_dirs}")
endif()

# Two folders: <QtWidgets> needs a file of that name, <QtWidgets/...> a
# folder of it.
set(PELORIN_REFUSED_WIDGETS ${CMAKE_BINARY_DIR}/refused-widgets)
set(_pelorin_refusal "a logic target does not use Qt Widgets: move this code into a widgets/ folder (docs/ARCHITECTURE.md)")
file(GLOB _pelorin_widgets_headers RELATIVE "${_pelorin_widgets_dir}" "${_pelorin_widgets_dir}/*")
foreach(_header IN LISTS _pelorin_widgets_headers)
  file(CONFIGURE OUTPUT "${PELORIN_REFUSED_WIDGETS}/path/QtWidgets/${_header}"
       CONTENT "#error \"<QtWidgets/${_header}>: ${_pelorin_refusal}\"\n")
endforeach()
file(CONFIGURE OUTPUT "${PELORIN_REFUSED_WIDGETS}/module/QtWidgets"
     CONTENT "#error \"<QtWidgets>: ${_pelorin_refusal}\"\n")

# Stops the configuration when `target` links Qt Widgets (or a Qt module
# built on it), directly or through a target of this build it links.
function(_pelorin_refuse_widgets_link logic target)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(NOT libraries)
    return()
  endif()
  foreach(library IN LISTS libraries)
    if(library MATCHES "^Qt6?::(Widgets|PrintSupport|Charts)$")
      message(FATAL_ERROR "${logic} is a logic target but links ${library} (through ${target}): "
                          "logic builds without Qt Widgets (docs/ARCHITECTURE.md)")
    endif()
    if(TARGET ${library})
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        _pelorin_refuse_widgets_link(${logic} ${library})
      endif()
    endif()
  endforeach()
endfunction()

function(pelorin_logic_target target)
  _pelorin_refuse_widgets_link(${target} ${target})
  target_include_directories(${target} BEFORE PRIVATE
    ${PELORIN_REFUSED_WIDGETS}/module ${PELORIN_REFUSED_WIDGETS}/path)
endfunction()
