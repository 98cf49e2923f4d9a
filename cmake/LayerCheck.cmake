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
