# The menu's costs on the sample build: `cmake --build <dir> --target bench`
# builds menu_bench and runs it. Figures and how they were taken are in
# docs/performance.md.
find_package(benchmark REQUIRED)

add_executable(menu_bench ${CMAKE_CURRENT_SOURCE_DIR}/menu_bench.cpp)
target_link_libraries(menu_bench PRIVATE
  vellmora_menu_core vellmora_engine vellmora_form benchmark::benchmark benchmark::benchmark_main)
target_include_directories(menu_bench PRIVATE ${PROJECT_SOURCE_DIR}/builtin/vellmora_menu)
target_compile_definitions(menu_bench PRIVATE
  VELLMORA_MENU_DIR="${PROJECT_SOURCE_DIR}/builtin/vellmora_menu")

add_custom_target(bench
  COMMAND menu_bench
  DEPENDS menu_bench
  USES_TERMINAL
  COMMENT "Running the menu benchmarks")

# For scripts/bench-window.sh: notes each frame the window host presents.
if(VELLMORA_WINDOW)
  add_library(present_probe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/present_probe.cpp)
  target_link_libraries(present_probe PRIVATE ${CMAKE_DL_LIBS})
endif()
