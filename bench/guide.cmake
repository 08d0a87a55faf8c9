# Guide reading benchmark: included from bench/CMakeLists.txt.
add_executable(kavrin_guide_bench ${CMAKE_CURRENT_LIST_DIR}/guide_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/generators.cpp)
target_link_libraries(kavrin_guide_bench PRIVATE kavrin_core)
