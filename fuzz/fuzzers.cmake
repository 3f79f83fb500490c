# libFuzzer targets, built by `cmake --preset fuzz` (clang). The form, engine
# and menu sources are compiled a second time here with coverage and the
# sanitizers, so that the fuzzers see inside them; the ordinary libraries stay
# as they are.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzzers need clang: configure them with `cmake --preset fuzz`")
endif()

set(VELLMORA_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)

# A target's sources as absolute paths, so that the list keeps up with the
# folder that owns them.
function(vellmora_sources_of target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(absolute)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    list(APPEND absolute ${source})
  endforeach()
  set(${out} ${absolute} PARENT_SCOPE)
endfunction()

vellmora_sources_of(vellmora_form form_sources)
vellmora_sources_of(vellmora_engine engine_sources)
vellmora_sources_of(vellmora_menu_core menu_sources)

add_library(vellmora_fuzz_target STATIC
  ${form_sources} ${engine_sources} ${menu_sources}
  ${PROJECT_SOURCE_DIR}/tests/menu/fake_engine.cpp)
target_include_directories(vellmora_fuzz_target PUBLIC
  ${PROJECT_SOURCE_DIR}/engine
  ${PROJECT_SOURCE_DIR}/engine/include
  ${PROJECT_SOURCE_DIR}/builtin/vellmora_menu
  ${PROJECT_SOURCE_DIR}/tests/menu
  ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(vellmora_fuzz_target PUBLIC ${VELLMORA_FUZZ_FLAGS})
target_link_libraries(vellmora_fuzz_target PUBLIC nlohmann_json::nlohmann_json PRIVATE ${CMAKE_DL_LIBS})

foreach(fuzzer fuzz_world_json fuzz_page_address fuzz_form_roundtrip)
  add_executable(${fuzzer} ${fuzzer}.cpp)
  target_link_libraries(${fuzzer} PRIVATE vellmora_fuzz_target)
  target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
