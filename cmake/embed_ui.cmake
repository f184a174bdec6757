# Compiles the built pages (ui/dist) into tolvik_app. Include it from the
# top-level CMakeLists.txt after tolvik_app is defined:
#   include(cmake/embed_ui.cmake)
# The fragment is regenerated on every build and rewritten only when a page
# file changed. Without ui/dist the application serves a placeholder page.
if(TARGET tolvik_app)
  set(TOLVIK_UI_DIST "${CMAKE_SOURCE_DIR}/ui/dist")
  set(TOLVIK_UI_GENERATED "${CMAKE_BINARY_DIR}/generated/ui")
  set(TOLVIK_UI_FRAGMENT "${TOLVIK_UI_GENERATED}/tolvik_ui_files.inc")
  file(MAKE_DIRECTORY "${TOLVIK_UI_GENERATED}")
  add_custom_target(tolvik_ui_files
    COMMAND ${CMAKE_COMMAND} -DDIST=${TOLVIK_UI_DIST} -DOUT=${TOLVIK_UI_FRAGMENT}
            -P ${CMAKE_CURRENT_LIST_DIR}/embed_ui_files.cmake
    BYPRODUCTS ${TOLVIK_UI_FRAGMENT}
    COMMENT "Embedding the built pages"
    VERBATIM)
  add_dependencies(tolvik_app tolvik_ui_files)
  target_include_directories(tolvik_app PRIVATE "${TOLVIK_UI_GENERATED}")
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/app/ui_assets.cpp" PROPERTIES
    OBJECT_DEPENDS "${TOLVIK_UI_FRAGMENT}")
endif()
