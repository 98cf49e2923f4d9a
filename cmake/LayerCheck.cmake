# A static library never checks that the symbols its objects use exist, and the program
# links every layer anyway: a registry calling into the shell would link unnoticed.
# mvx_layer_check(<lib>) therefore links the whole of <lib>, with only the libraries it
# declares, into an empty program (layer_check_<lib>, built with everything else): a use
# of a layer <lib> does not link fails there with "undefined reference".
function(mvx_layer_check lib)
  add_executable(layer_check_${lib} ${PROJECT_SOURCE_DIR}/cmake/layer_check.cpp)
  set_target_properties(layer_check_${lib} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(layer_check_${lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# mvx_without_widgets(<lib>): a library of the engine, which the command line runs with no
# display, reaches no widget. The layer check catches a widget used; this catches a
# window library or Qt Widgets linked at all (a use would follow unnoticed), when the
# build is configured.
function(_mvx_reaches_widgets target chain)
  if(target MATCHES "^Qt6?::Widgets$")
    message(FATAL_ERROR "${chain}: a library without windows links Qt Widgets")
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(_real ${target} ALIASED_TARGET)
  if(_real)
    set(target ${_real})
  endif()
  get_target_property(_libs ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT _libs)
    return()
  endif()
  foreach(_lib ${_libs})
    if(NOT _lib MATCHES "^\\$<")
      _mvx_reaches_widgets(${_lib} "${chain} -> ${_lib}")
    endif()
  endforeach()
endfunction()

function(mvx_without_widgets lib)
  # Deferred to the end of the configuration, when every library is declared.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _mvx_reaches_widgets ${lib} ${lib})")
endfunction()
