# Framework build symbols from the settings asset. The nlx_defines tool (built from the
# framework's own NLXSettingConfig) reads content/framework/nlx_settings.json, applies its
# build-symbol rules to HEXHORDE_BUILD_SYMBOLS and writes generated/game/framework/NLXDefines.h
# (one #define per symbol). It reruns whenever the asset or the tool changes; code sees the
# symbols through game/framework/BuildSymbols.h.
set(HEXHORDE_BUILD_SYMBOLS "" CACHE STRING
    "Build symbols the framework settings start from (;-separated); framework symbols are then set from the settings asset")

add_executable(nlx_defines ${CMAKE_CURRENT_LIST_DIR}/tools/nlx_defines.cpp ${CMAKE_CURRENT_LIST_DIR}/NLXSettingConfig.cpp)
target_include_directories(nlx_defines PRIVATE ${GAME_INCLUDE_ROOT})
target_link_libraries(nlx_defines PRIVATE engine)
if(EMSCRIPTEN)
  # In the browser build the tool runs under node at build time and reads the host's files; its
  # wasm is inlined, as a node with fetch() cannot fetch it from a plain path.
  target_link_options(nlx_defines PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1)
endif()

set(NLX_SETTINGS_FILE ${HEXHORDE_CONTENT_DIR}/framework/nlx_settings.json)
set(NLX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(NLX_DEFINES_HEADER ${NLX_GENERATED_DIR}/game/framework/NLXDefines.h)
add_custom_command(
  OUTPUT ${NLX_DEFINES_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NLX_GENERATED_DIR}/game/framework
  COMMAND nlx_defines --settings ${NLX_SETTINGS_FILE} --out ${NLX_DEFINES_HEADER} --symbols "${HEXHORDE_BUILD_SYMBOLS}"
  DEPENDS nlx_defines ${NLX_SETTINGS_FILE}
  COMMENT "Framework build symbols from nlx_settings.json"
  VERBATIM)
target_sources(game PRIVATE ${NLX_DEFINES_HEADER})
target_include_directories(game PUBLIC ${NLX_GENERATED_DIR})
target_compile_definitions(game PUBLIC HEXHORDE_BUILD_SYMBOLS="${HEXHORDE_BUILD_SYMBOLS}")
