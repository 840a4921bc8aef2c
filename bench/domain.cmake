wexo_add_bench(bench_node_json SOURCES bench_node_json.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_board_load SOURCES bench_board_load.cpp DEPS wexo_domain)
# The comparison of the two streaming JSON readers needs simdjson, which the project does not.
find_package(simdjson QUIET)
if(simdjson_FOUND)
  wexo_add_bench(bench_json_parsers SOURCES bench_json_parsers.cpp
                 DEPS wexo_domain simdjson::simdjson Qt6::Test)
endif()
wexo_add_bench(bench_admin_revenue SOURCES bench_admin_revenue.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_undo_diff SOURCES bench_undo_diff.cpp DEPS wexo_domain Qt6::Test)
