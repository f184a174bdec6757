# One static library per layer of src/, each linking only the layers below
# it; each layer is one folder under src/ with its subfolders. A layer's
# headers are reachable only through an include root of its own
# (build/layers/<target>/, symbolic links to the headers under src/), which
# only the layer itself and the layers above it are given. Every other
# layer's headers are stand-ins that stop the compile with a message naming
# both layers, so an include against the layers fails to build:
#
#   tolvik_layer(<target> FOLDER <folder under src/> TITLE "<what the messages call it>"
#                DEPENDS <layers below> LIBS <external libraries>)
#   ... every layer, lowest first ...
#   tolvik_layer_refusals()
#
# A layer depends only on layers declared before it, so the order of the
# declarations is the layer order and no two layers can include each other.
# The order, folders and dependencies are written to build/layers/layers.txt
# for the include graph check (tools/layers).
#
# Each layer also compiles one file that includes all its headers, so a
# header no source of its own includes is held to the same rule.

set(TOLVIK_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY TOLVIK_LAYERS "")

# Writes `content` to `path` only when it differs, so a configure run does not
# make the file look changed.
function(tolvik_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

function(tolvik_layer name)
  cmake_parse_arguments(L "" "FOLDER;TITLE" "DEPENDS;LIBS" ${ARGN})
  get_property(declared GLOBAL PROPERTY TOLVIK_LAYERS)
  foreach(below ${L_DEPENDS})
    if(NOT below IN_LIST declared)
      message(FATAL_ERROR "${name} depends on ${below}, which is not a layer declared before it")
    endif()
  endforeach()
  file(GLOB_RECURSE L_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${L_FOLDER}/*.hpp)
  file(GLOB_RECURSE L_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${L_FOLDER}/*.cpp)
  set(root ${TOLVIK_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  set(rels "")
  set(check_text "// Generated: every header of ${L_TITLE}.\n")
  foreach(header ${L_HEADERS})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${header})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
    list(APPEND rels ${rel})
    string(APPEND check_text "#include \"${rel}\"\n")
  endforeach()
  set(check ${TOLVIK_LAYER_ROOT}/${name}_headers.cpp)
  tolvik_write_if_changed(${check} "${check_text}")

  add_library(${name} STATIC ${L_SOURCES} ${check})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LIBS})
  set_target_properties(${name} PROPERTIES
    TOLVIK_LAYER_FOLDER "${L_FOLDER}"
    TOLVIK_LAYER_TITLE "${L_TITLE}"
    TOLVIK_LAYER_HEADERS "${rels}"
    TOLVIK_LAYER_DEPENDS "${L_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY TOLVIK_LAYERS ${name})
endfunction()

# The layer and every layer below it.
function(tolvik_layer_closure name out)
  set(seen "")
  set(todo ${name})
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(below ${current} TOLVIK_LAYER_DEPENDS)
    if(below)
      list(APPEND todo ${below})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Gives each layer the stand-ins for the headers of every layer it may not
# include. Call once, after the last layer.
function(tolvik_layer_refusals)
  get_property(layers GLOBAL PROPERTY TOLVIK_LAYERS)
  set(map "# layer folder layers-below, lowest first\n")
  foreach(layer ${layers})
    get_target_property(folder ${layer} TOLVIK_LAYER_FOLDER)
    get_target_property(below ${layer} TOLVIK_LAYER_DEPENDS)
    if(NOT below)
      set(below "")
    endif()
    list(JOIN below " " below)
    string(APPEND map "${layer} ${folder} ${below}\n")
  endforeach()
  tolvik_write_if_changed(${TOLVIK_LAYER_ROOT}/layers.txt "${map}")
  foreach(layer ${layers})
    tolvik_layer_closure(${layer} visible)
    get_target_property(title ${layer} TOLVIK_LAYER_TITLE)
    set(root ${TOLVIK_LAYER_ROOT}/${layer}.refused)
    # Made afresh, so no stand-in outlives a dependency added since.
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    foreach(other ${layers})
      if(other IN_LIST visible)
        continue()
      endif()
      get_target_property(other_title ${other} TOLVIK_LAYER_TITLE)
      get_target_property(headers ${other} TOLVIK_LAYER_HEADERS)
      foreach(rel ${headers})
        file(WRITE ${root}/${rel}
          "#error \"${rel} is in ${other_title}, which ${title} may not include: a layer includes only the layers below it\"\n")
      endforeach()
    endforeach()
    target_include_directories(${layer} PRIVATE ${root})
  endforeach()
endfunction()
