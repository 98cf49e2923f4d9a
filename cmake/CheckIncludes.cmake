# The layers, checked by include: each source folder may include only the folders listed
# for it (itself and those below it), the same direction its library links in. Catches
# also the includes that only use a type and would link anyway.
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# <folder>=<folders it may include>; a file belongs to the longest folder that holds it.
set(_layers
  "core=core"
  "nfe/xml=nfe/xml core"
  "platform/fb=platform/fb"
  "platform/zip=platform/zip core"
  "platform/ui=platform/ui core"
  "platform/grid=platform/grid platform/fb core"
  "platform/report=platform/report platform/ui core"
  "platform/mail=platform/mail"
  "platform/sefaz=platform/sefaz"
  "db=db platform/fb core"
  "patterns=patterns db platform/fb platform/grid platform/ui core"
  "registries=registries patterns db platform/fb platform/grid platform/ui core"
  "sales=sales registries patterns db platform/fb platform/grid platform/ui core"
  "purchases=purchases registries patterns db platform/mail platform/fb platform/grid platform/ui core"
  "printing=printing sales registries patterns db platform/report platform/fb platform/grid platform/ui core"
  "reports=reports sales purchases registries patterns db platform/report platform/mail platform/fb platform/grid platform/ui core"
  "nfe=nfe nfe/xml sales registries patterns db platform/fb platform/grid platform/ui core"
  "nfe/transmissao=nfe/transmissao nfe/xml platform/sefaz core"
  "nfe/emissao=nfe/emissao nfe/transmissao nfe/xml platform/sefaz db platform/fb core"
  "nfe/danfe=nfe/danfe platform/report platform/ui core"
  "app=app nfe nfe/danfe nfe/emissao nfe/transmissao nfe/xml platform/sefaz printing reports sales purchases registries patterns db platform/report platform/mail platform/fb platform/grid platform/ui platform/zip core"
)
# An include naming one of these top folders is checked; others (generated files, the
# file's own folder by a bare name) are not.
set(_top core nfe platform db patterns registries sales purchases printing reports app)
set(_folders "")
foreach(_entry ${_layers})
  string(REPLACE "=" ";" _pair "${_entry}")
  list(GET _pair 0 _folder)
  list(GET _pair 1 _allowed)
  string(REPLACE " " ";" _allowed "${_allowed}")
  set(_allowed_${_folder} ${_allowed})
  list(APPEND _folders ${_folder})
endforeach()

set(_faults "")
foreach(_folder ${_folders})
  file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${_folder}/*.h ${SOURCE_DIR}/${_folder}/*.cpp)
  foreach(_file ${_files})
    # The file's own layer: the longest listed folder that holds it.
    set(_owner "")
    foreach(_f ${_folders})
      string(LENGTH "${_f}" _len)
      string(LENGTH "${_owner}" _olen)
      if(_file MATCHES "^${_f}/" AND _len GREATER _olen)
        set(_owner ${_f})
      endif()
    endforeach()
    if(NOT _owner STREQUAL _folder)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" _path "${_line}")
      string(REGEX REPLACE "/.*$" "" _first "${_path}")
      if(NOT _first IN_LIST _top)
        continue()
      endif()
      set(_ok FALSE)
      foreach(_a ${_allowed_${_folder}})
        if(_path MATCHES "^${_a}/")
          set(_ok TRUE)
        endif()
      endforeach()
      if(NOT _ok)
        list(APPEND _faults "${_file} includes ${_path}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes against the layers:\n  ${_text}")
endif()
message(STATUS "Layers: every include goes down")
