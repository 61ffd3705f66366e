# Not a test: times Begin Checking of the Engine Checker over 5,000 engines
# with five script files each (build/bench_enginecheck).
add_executable(bench_enginecheck ${CMAKE_CURRENT_LIST_DIR}/bench_enginecheck.cpp)
target_link_libraries(bench_enginecheck PRIVATE postrix_test_support)
