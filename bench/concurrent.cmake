# Not a test: the same submission run with several sites at once against one
# at a time, over HTTP and FTP test servers on several local ports.
add_executable(bench_concurrent ${CMAKE_CURRENT_LIST_DIR}/bench_concurrent.cpp)
target_link_libraries(bench_concurrent PRIVATE postrix_bench_runs)
