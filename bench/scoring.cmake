wexo_add_bench(bench_scoring SOURCES bench_scoring.cpp DEPS wexo_domain Qt6::Test)
wexo_add_bench(bench_node_tree SOURCES bench_node_tree.cpp DEPS wexo_domain Qt6::Test)
