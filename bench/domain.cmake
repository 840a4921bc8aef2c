wexo_add_bench(bench_node_json SOURCES bench_node_json.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_board_load SOURCES bench_board_load.cpp DEPS wexo_domain)
