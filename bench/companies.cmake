# Not a test: times the company list's load (build/postrix_bench_companies).
add_executable(postrix_bench_companies ${CMAKE_CURRENT_LIST_DIR}/bench_companies.cpp)
target_link_libraries(postrix_bench_companies PRIVATE postrix_ui)
