# Builds the shell's script interface from its TypeScript source
# (ui/shared/bridge/bridge.ts, with the pieces it shares with the pages'
# transport) into one script, and compiles that into tolvik_shell as
# kBridgeScript. Include it from the top-level CMakeLists.txt after
# tolvik_shell is defined:
#   include(cmake/embed_bridge.cmake)
# The script is built again whenever one of its sources or the build's
# configuration changes.
if(TARGET tolvik_shell)
  find_program(TOLVIK_NODE node REQUIRED)
  set(TOLVIK_VITE "${CMAKE_SOURCE_DIR}/ui/node_modules/vite/bin/vite.js")
  if(NOT EXISTS "${TOLVIK_VITE}")
    message(WARNING "The shell's script is built with the pages' packages, which are missing: "
                    "run scripts/setup.sh (or npm ci in ui/) before building it.")
  endif()
  set(TOLVIK_BRIDGE_GENERATED "${CMAKE_BINARY_DIR}/generated/bridge")
  set(TOLVIK_BRIDGE_JS "${TOLVIK_BRIDGE_GENERATED}/js/bridge.js")
  set(TOLVIK_BRIDGE_FRAGMENT "${TOLVIK_BRIDGE_GENERATED}/bridge_script.inc")
  # The bridge's own folder and the shared pieces it imports.
  file(GLOB TOLVIK_BRIDGE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/ui/shared/bridge/*.ts")
  list(APPEND TOLVIK_BRIDGE_SOURCES
    "${CMAKE_SOURCE_DIR}/ui/shared/answer.ts" "${CMAKE_SOURCE_DIR}/ui/shared/eventHandlers.ts")
  add_custom_command(
    OUTPUT "${TOLVIK_BRIDGE_JS}"
    COMMAND "${TOLVIK_NODE}" "${TOLVIK_VITE}" build --config vite.bridge.config.ts
            --outDir "${TOLVIK_BRIDGE_GENERATED}/js"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/ui"
    DEPENDS ${TOLVIK_BRIDGE_SOURCES} "${CMAKE_SOURCE_DIR}/ui/vite.bridge.config.ts"
    COMMENT "Building the shell's script interface"
    VERBATIM)
  add_custom_command(
    OUTPUT "${TOLVIK_BRIDGE_FRAGMENT}"
    COMMAND ${CMAKE_COMMAND} -DIN=${TOLVIK_BRIDGE_JS} -DOUT=${TOLVIK_BRIDGE_FRAGMENT}
            -P "${CMAKE_CURRENT_LIST_DIR}/embed_bridge_file.cmake"
    DEPENDS "${TOLVIK_BRIDGE_JS}" "${CMAKE_CURRENT_LIST_DIR}/embed_bridge_file.cmake"
    COMMENT "Embedding the shell's script interface"
    VERBATIM)
  add_custom_target(tolvik_bridge_script DEPENDS "${TOLVIK_BRIDGE_FRAGMENT}")
  add_dependencies(tolvik_shell tolvik_bridge_script)
  target_include_directories(tolvik_shell PRIVATE "${TOLVIK_BRIDGE_GENERATED}")
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/shell/bridge_script.cpp" PROPERTIES
    OBJECT_DEPENDS "${TOLVIK_BRIDGE_FRAGMENT}")
endif()
