wexo_add_bench(bench_node_scores SOURCES bench_node_scores.cpp DEPS wexo_server Qt6::Network)
wexo_add_bench(bench_deep_chains SOURCES bench_deep_chains.cpp DEPS wexo_server)
