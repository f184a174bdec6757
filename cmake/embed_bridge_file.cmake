# Writes OUT, a C++ fragment defining kBridgeScript, the bytes of IN (the
# built script interface) as characters, ending in a terminating zero.
#   cmake -DIN=bridge.js -DOUT=bridge_script.inc -P embed_bridge_file.cmake
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "embed_bridge_file.cmake needs IN and OUT")
endif()
file(READ "${IN}" hex HEX)
if(hex STREQUAL "")
  message(FATAL_ERROR "${IN} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUT}.new" "// Generated from ${IN}; do not edit.\n"
                        "static constexpr char kBridgeScript[] = {\n${bytes}'\\0'};\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
